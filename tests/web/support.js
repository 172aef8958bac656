// What the page's tests share: the page served from its build on localhost, headless
// Chromium (Debian's) driven by Playwright, the harness of the default build for the
// pictures and sounds the page must match, and the likeness of two pictures that the
// window's tests use.
'use strict';
const assert = require('node:assert');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');

const source = path.resolve(__dirname, '..', '..');
const pageDir = process.env.GAMEPACK_WEB_PAGE || path.join(source, 'build-web', 'page');
const binDir = process.env.GAMEPACK_BIN_DIR || path.join(source, 'build', 'bin');
const browserPath = process.env.GAMEPACK_CHROMIUM || '/usr/bin/chromium';

// Serves the built page (or the page in `folder`) on a free port of 127.0.0.1; resolves
// to its address.
function servePage(folder) {
  return new Promise(function (resolve, reject) {
    const server = spawn(process.execPath, [path.join(source, 'scripts', 'serve-web.js'), folder || pageDir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', function (chunk) {
      out += chunk;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)$/m);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('the page server ended with ' + code)));
  });
}

// How the tests start Chromium: headless, without its own network traffic.
function launchOptions() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: browserPath, args: args, headless: true };
}

async function launchBrowser() {
  return chromium.launch(launchOptions());
}

// The page served and the browser launched for the tests of one file, both closed
// after them: `served.url` and `served.browser` once the tests run.
function servedForTests() {
  const served = {};
  before(async () => {
    served.server = await servePage();
    served.url = served.server.url;
    served.browser = await launchBrowser();
  });
  after(async () => {
    if (served.browser) await served.browser.close();
    if (served.server) served.server.stop();
  });
  return served;
}

// Keeps every console error and uncaught exception of `page` in `page.errors`, and
// prints the exceptions as they come.
function watchErrors(page) {
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => {
    page.errors.push(String(e));
    console.log('page error: ' + (e.stack || e));
  });
  return page;
}

// A page of its own browser context (its own storage), 1280x1000 so that the 4:3 area
// fills the canvas under the game's bar (40 pixels), its errors watched.
async function openPage(browser, options) {
  const contextOptions = Object.assign({ viewport: { width: 1280, height: 1000 }, timezoneId: 'UTC' },
    options || {});
  const context = await browser.newContext(contextOptions);
  return watchErrors(await context.newPage());
}

// `count` pages of one browser context (one storage, one clock), as openPage makes them.
async function openPages(browser, count) {
  const pages = [await openPage(browser)];
  while (pages.length < count) pages.push(watchErrors(await pages[0].context().newPage()));
  return pages;
}

const pageState = (page) => page.evaluate(() => {
  const s = Object.assign({}, window.gamepackPage);
  delete s.audio;
  return s;
});

// Waits until the program has drawn `frames` frames and goes on from its first picture
// (it reads the browser's storage in after it, in the browser's own time, not the
// page clock's that a test may hold). A page built before it said so (storageRead
// undefined, the bench's older builds) read its storage before its first picture.
async function waitForFrames(page, frames) {
  await page.waitForFunction((n) => window.gamepackPage.frames >= n && window.gamepackPage.storageRead !== false,
    frames || 1, { timeout: 20000 });
}

// Runs `program` of the default build under the harness with `script` as its keys;
// the files it was asked for come back as buffers (png, wav, screen, the score file
// `scoreFile` from its data folder and the save `slotFile` from its saves); `load`:
// the save it starts from (GAMEPACK_LOAD).
function harness(program, script, options) {
  options = options || {};
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-web-'));
  try {
    fs.writeFileSync(path.join(dir, 'keys'), script);
    const env = {
      PATH: process.env.PATH, HOME: dir, XDG_DATA_HOME: path.join(dir, 'data'),
      GAMEPACK_VIDEO: 'headless', GAMEPACK_KEYS: path.join(dir, 'keys'),
      GAMEPACK_TAIL: String(options.tail === undefined ? 0 : options.tail),
      GAMEPACK_PNG: path.join(dir, 'out.png'), GAMEPACK_SCREEN: path.join(dir, 'out.txt'),
    };
    if (options.wav) env.GAMEPACK_WAV = path.join(dir, 'out.wav');
    if (options.load) env.GAMEPACK_LOAD = options.load;
    const run = spawnSync(path.join(binDir, program), [], { cwd: dir, env: env, timeout: 120000 });
    assert.ok(run.status === 3 || run.status === 0, program + ' under the harness ended with ' + run.status +
      ': ' + String(run.stderr));
    const read = (name) => fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null;
    return {
      png: read('out.png'), screen: read('out.txt'), wav: read('out.wav'),
      score: options.scoreFile ? read(path.join('data', 'gamepack', options.scoreFile)) : null,
      slot: options.slotFile ? read(path.join('data', 'gamepack', 'saves', options.slotFile)) : null,
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// How far a screenshot of the canvas is from the harness's PNG: the screenshot is read
// back at the centre of each of the picture's 640x350 pixels within the 4:3 area,
// and compared as the window's tests compare (the share of pixels more than 64 levels
// off on some channel, and the mean difference in levels).
async function likeness(page, harnessPng) {
  const shot = await page.locator('#screen').screenshot();
  return page.evaluate(async function ([shotB64, wantB64]) {
    async function pixels(b64, w, h) {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = document.createElement('canvas');
      c.width = w || bitmap.width;
      c.height = h || bitmap.height;
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return { w: c.width, h: c.height, data: g.getImageData(0, 0, c.width, c.height).data };
    }
    const got = await pixels(shotB64);
    const want = await pixels(wantB64);
    const [ax, ay, aw, ah] = window.gamepackPage.area;
    let farOff = 0;
    let total = 0;
    for (let py = 0; py < 350; py++) {
      for (let px = 0; px < 640; px++) {
        const gx = Math.floor(ax + (px + 0.5) * aw / 640);
        const gy = Math.floor(ay + (py + 0.5) * ah / 350);
        const g = (gy * got.w + gx) * 4;
        const w = (py * 640 + px) * 4;
        let worst = 0;
        for (let k = 0; k < 3; k++) {
          const d = Math.abs(got.data[g + k] - want.data[w + k]);
          worst = Math.max(worst, d);
          total += d;
        }
        if (worst > 64) farOff++;
      }
    }
    return { farOffShare: farOff / (640 * 350), meanLevels: total / (640 * 350 * 3) };
  }, [shot.toString('base64'), harnessPng.toString('base64')]);
}

// Within the window's tolerance; `pixels`: with at most that many pixels far off, for
// a few characters that must be the same.
function assertLike(l, what, pixels) {
  const share = pixels === undefined ? 0.02 : pixels / (640 * 350);
  assert.ok(l.farOffShare <= share && l.meanLevels <= 6,
    what + ': ' + (l.farOffShare * 100).toFixed(3) + ' % of pixels far off, mean ' + l.meanLevels.toFixed(2) +
    ' levels (at most ' + (share * 100).toFixed(3) + ' % and 6)');
}

// Compares what the page shows with the harness's PNG (likeness), prints how far off it
// is, and asserts it within the tolerance (assertLike).
async function assertShowsLike(page, harnessPng, what, pixels) {
  const l = await likeness(page, harnessPng);
  console.log(what + ': ' + (l.farOffShare * 100).toFixed(3) + ' % of pixels far off, mean ' +
    l.meanLevels.toFixed(3) + ' levels');
  assertLike(l, what, pixels);
}

module.exports = {
  source, pageDir, binDir, servePage, launchOptions, launchBrowser, servedForTests, watchErrors, openPage, openPages,
  pageState, waitForFrames, harness,
  likeness, assertLike, assertShowsLike,
};

// A timed key script: [seconds from the program's start, key] pairs, where a key is
// '<Name>' as the harness names it or '"text"' (one character each 0.1 s).
const keyNames = {
  '<Enter>': 'Enter', '<Esc>': 'Escape', '<Tab>': 'Tab', '<BS>': 'Backspace', '<Space>': ' ',
  '<Up>': 'ArrowUp', '<Down>': 'ArrowDown', '<Left>': 'ArrowLeft', '<Right>': 'ArrowRight',
  '<Home>': 'Home', '<End>': 'End', '<PgUp>': 'PageUp', '<PgDn>': 'PageDown', '<Ins>': 'Insert',
  '<Del>': 'Delete', '<S-Tab>': 'Shift+Tab', '<C-End>': 'Control+End', '<F1>': 'F1', '<F5>': 'F5', '<F10>': 'F10', '<F11>': 'F11', '<C-A>': 'Control+a',
};

function strokes(events) {
  const out = [];
  for (const [at, key] of events) {
    if (key.startsWith('mouse ')) {
      out.push([at, key, { mouse: key.split(' ').slice(1).map(Number) }]);
    } else if (key.startsWith('"')) {
      Array.from(key.slice(1, -1)).forEach((c, i) => out.push([at + 0.1 * i, c, c]));
    } else {
      assert.ok(keyNames[key], 'no page key for ' + key);
      out.push([at, key, keyNames[key]]);
    }
  }
  return out;
}

// The harness's key script for the same keys at the same times.
function scriptOf(events, endAt) {
  let script = '';
  let last = 0;
  for (const [at, token] of strokes(events)) {
    script += 'wait ' + (at - last).toFixed(3) + ' ' + (Array.from(token).length === 1 ? JSON.stringify(token) : token) +
      '\n';
    last = at;
  }
  if (endAt !== undefined) script += 'wait ' + (endAt - last).toFixed(3) + '\n';
  return script;
}

// Where the picture's pixel (x, y) shows on the page: the middle of it on the 4:3 area.
async function onPage(page, x, y) {
  const [ax, ay, aw, ah] = (await pageState(page)).area;
  const box = await page.locator('#screen').boundingBox();
  const ratio = await page.evaluate(() => window.devicePixelRatio || 1);
  return [box.x + (ax + (x + 0.5) * aw / 640) / ratio, box.y + (ay + (y + 0.5) * ah / 350) / ratio];
}

// Plays the keys (and the mouse) on a page whose clock was installed and paused at the
// program's start: time runs on to each event's moment (every timer firing as it
// comes), the key is pressed or the mouse moved, and at the end time runs on to
// `endAt`. Given pages of one context (one clock), each key goes to each page in turn,
// at the same moment.
async function playKeys(pages, events, endAt) {
  if (!Array.isArray(pages)) pages = [pages];
  const page = pages[0];
  let now = 0;
  let left = false;
  const runTo = async (t) => {
    const ms = Math.round(t * 1000) - now;
    if (ms > 0) await page.clock.runFor(ms);
    now += Math.max(ms, 0);
  };
  for (const [at, , key] of strokes(events)) {
    await runTo(at);
    if (key.mouse) {
      const [x, y, buttons] = key.mouse;
      const [px, py] = await onPage(page, x, y);
      await page.mouse.move(px, py);
      if ((buttons & 1) && !left) await page.mouse.down();
      if (!(buttons & 1) && left) await page.mouse.up();
      left = (buttons & 1) !== 0;
    } else {
      for (const p of pages) await p.keyboard.press(key);
    }
  }
  if (endAt !== undefined) await runTo(endAt);
}

module.exports.scriptOf = scriptOf;
module.exports.playKeys = playKeys;
