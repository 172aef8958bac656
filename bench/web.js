#!/usr/bin/env node
// The page's figures (bench/run starts it), each beside its budget: the size of each
// program's files (its module, script and data) compressed as the page's server sends
// them; the time from opening the page on a game to its first picture, and where that
// time went (when each file had come, and the page's marks); and the CPU of the
// browser's processes while a game waits for a key, measured in the same run as a page
// of xterm.js whose cursor blinks at a prompt. Headless Chromium (Debian's) through the
// Playwright client that the page's tests install in tests/web; xterm.js from this
// folder's npm packages (the set-up installs them).
//   node bench/web.js [SECONDS]    SECONDS: the idle figures' windows (10)
// GAMEPACK_WEB_PAGE names the page to measure (build-web/page); GAMEPACK_WEB_BESIDE
// others (apart with ':') whose first pictures are measured in the same run, in turn
// with it.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../tests/web/support');

const ticks = 100;  // clock ticks a second of /proc/PID/stat
const kb = (n) => (n / 1024).toFixed(0) + ' KB';
const games = ['kravidon', 'ecorama', 'rollgrid', 'turngate'];

// The CPU seconds used so far by the browser's processes: every descendant of this
// one whose name is chromium's.
function browserCpu() {
  const pid = process.pid;
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      parents.set(Number(name), { parent: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]), comm });
    } catch (e) {
      // gone
    }
  }
  const members = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, info] of parents) {
      if (!members.has(p) && members.has(info.parent)) {
        members.add(p);
        grew = true;
      }
    }
  }
  let cpu = 0;
  for (const p of members) if (parents.has(p) && /chrom/.test(parents.get(p).comm)) cpu += parents.get(p).cpu;
  return cpu / ticks;
}

// What the program has shown and sounded so far.
async function progress(page) {
  const s = await web.pageState(page);
  return s.frames + ' frames, ' + s.pieces + ' pieces of sound';
}

// Waits until the program waits: neither a picture nor a sound for five seconds in a
// row (a title's tune plays out first). Gives what it had shown and sounded by then.
async function waiting(page) {
  let last = null;
  let quiet = 0;
  for (let i = 0; i < 120 && quiet < 5; i++) {
    const now = await progress(page);
    quiet = now === last ? quiet + 1 : 0;
    last = now;
    await page.waitForTimeout(1000);
  }
  return last;
}

// The browser's CPU as a share of one core while `page` sits as it is, in percent:
// windows of `seconds` until two in a row agree (the browser goes on compiling a
// program's hot code for a while after it starts). The last window, and all of them.
async function idleShare(page, seconds) {
  const shares = [];
  for (let i = 0; i < 6; i++) {
    const cpu0 = browserCpu();
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    shares.push(100 * (browserCpu() - cpu0) / ((Date.now() - t0) / 1000));
    const n = shares.length;
    if (n >= 2 && Math.abs(shares[n - 1] - shares[n - 2]) <= 0.3) break;
  }
  return { share: shares[shares.length - 1], windows: shares.map((x) => x.toFixed(2)).join(', ') + ' %' };
}

// A folder with the page of xterm.js at a prompt, for the page's server.
function xtermPage() {
  const xterm = path.join(__dirname, 'node_modules', '@xterm', 'xterm');
  if (!fs.existsSync(path.join(xterm, 'lib', 'xterm.js'))) return null;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-xterm-'));
  fs.copyFileSync(path.join(__dirname, 'xterm.html'), path.join(folder, 'index.html'));
  fs.copyFileSync(path.join(xterm, 'lib', 'xterm.js'), path.join(folder, 'xterm.js'));
  fs.copyFileSync(path.join(xterm, 'css', 'xterm.css'), path.join(folder, 'xterm.css'));
  return folder;
}

// Opens the page at `url` on `game` in a fresh context (nothing cached) and waits for
// its first picture: its time from the opening of the page, and what the browser's
// timeline holds by then (when the page's files came, and the page's own marks).
async function firstPicture(browser, url, game) {
  const page = await web.openPage(browser);
  await page.goto(url + '#' + game);
  await web.waitForFrames(page);
  const seen = await page.evaluate(() => {
    const at = {};
    const navigation = performance.getEntriesByType('navigation')[0];
    at['index.html'] = navigation.responseEnd;
    for (const e of performance.getEntriesByType('resource')) {
      const name = e.name.replace(/^.*\//, '');
      if (!(name in at)) at[name] = e.responseEnd;
    }
    for (const e of performance.getEntriesByType('mark')) at[e.name] = e.startTime;
    return { first: window.gamepackPage.firstFrameAtMs, at: at };
  });
  await page.context().close();
  return seen;
}

// The medians of the moments a page's runs saw, in the order they come: the page's own
// files arriving, the program's files, its module compiled and started (the page's
// marks, where it sets them), its first picture.
function breakdown(runs, game) {
  const steps = [['index.html', 'index.html'], ['page.css', 'page.css'], ['page.js', 'page.js'],
    [game + '.js', 'the program\'s script'], [game + '.wasm', 'module'], [game + '.data', 'data file'],
    ['gamepack-script', 'script run'], ['gamepack-compiled', 'module compiled'],
    ['gamepack-instantiated', 'module started']];
  const parts = [];
  for (const [key, what] of steps) {
    const times = runs.map((r) => r.at[key]).filter((t) => t !== undefined).sort((a, b) => a - b);
    if (times.length === runs.length) parts.push(what + ' ' + Math.round(times[Math.floor(times.length / 2)]));
  }
  const firsts = runs.map((r) => r.first).sort((a, b) => a - b);
  parts.push('first picture ' + Math.round(firsts[Math.floor(firsts.length / 2)]));
  return parts.join(', ') + ' ms from the opening of the page (medians; a file: when it had arrived)';
}

function sizes() {
  // A program's files as the page's server sends them: gzip at its best (what the
  // budget counts); brotli beside it, as a server that keeps it would send them.
  const packed = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;
  const brotli = (bytes) => zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  for (const program of games.concat('testcard')) {
    let raw = 0;
    let gz = 0;
    let br = 0;
    const parts = [];
    for (const ext of ['wasm', 'js', 'data']) {
      const file = path.join(web.pageDir, program + '.' + ext);
      if (!fs.existsSync(file)) continue;
      const bytes = fs.readFileSync(file);
      raw += bytes.length;
      gz += packed(bytes);
      br += brotli(bytes);
      parts.push(ext + ' ' + kb(bytes.length));
    }
    console.log('web size, ' + program + ': ' + kb(gz) + ' compressed (gzip -9, as the page\'s server sends it; ' +
      'brotli ' + kb(br) + '), ' + kb(raw) + ' as built (' + parts.join(', ') + '; budget 256 KB compressed)');
  }
  let raw = 0;
  let gz = 0;
  for (const name of fs.readdirSync(web.pageDir)) {
    const bytes = fs.readFileSync(path.join(web.pageDir, name));
    raw += bytes.length;
    gz += packed(bytes);
  }
  const mb = (n) => (n / 1e6).toFixed(2);
  console.log('web page size: ' + mb(gz) + ' MB compressed (gzip -9), ' + mb(raw) +
    ' MB as built, every file of the page (budget: 3 MB compressed)');
}

async function main() {
  const seconds = Number(process.argv[2] || 10);
  sizes();
  const server = await web.servePage();
  const browser = await web.launchBrowser();
  const xtermFolder = xtermPage();
  const xtermServer = xtermFolder ? await web.servePage(xtermFolder) : null;
  try {
    // The first picture: a fresh context each time (nothing cached), the page opened
    // on the game; the median of five. With GAMEPACK_WEB_BESIDE naming the pages of
    // other builds (an older commit's build-web/page, say; several apart with ':'),
    // those pages are served as well and opened in turn with this one, and their
    // figures are printed beside.
    const besidePaths = (process.env.GAMEPACK_WEB_BESIDE || '').split(':').filter((p) => p);
    const beside = [];
    try {
      for (const folder of besidePaths) beside.push(await web.servePage(folder));
      for (const game of games) {
        const runs = { mine: [], beside: beside.map(() => []) };
        for (let i = 0; i < 5; i++) {
          runs.mine.push(await firstPicture(browser, server.url, game));
          for (let b = 0; b < beside.length; b++) runs.beside[b].push(await firstPicture(browser, beside[b].url, game));
        }
        const times = runs.mine.map((r) => r.first).sort((a, b) => a - b);
        console.log('web first picture, ' + game + ': ' + Math.round(times[2]) + ' ms from opening the page ' +
          '(median of 5, served from localhost; ' + times.map(Math.round).join(', ') + ' ms; budget 150 ms; ' +
          'the emulator for the web: 449 ms)');
        console.log('web first picture, ' + game + ', where the time goes: ' + breakdown(runs.mine, game));
        for (let b = 0; b < beside.length; b++) {
          const others = runs.beside[b].map((r) => r.first).sort((x, y) => x - y);
          console.log('web first picture, ' + game + ', beside it ' + besidePaths[b] + ': ' +
            Math.round(others[2]) + ' ms (median of 5, opened in turn with this page; ' +
            others.map(Math.round).join(', ') + ' ms); ' + breakdown(runs.beside[b], game));
        }
      }
    } finally {
      for (const other of beside) other.stop();
    }

    // Idle: a page of xterm.js at a prompt with its cursor blinking, then each game where
    // it first waits for a key, once its title has drawn and its tune has ended.
    // Kravidon's, Rollgrid's and Ecorama's titles ask a question with the text cursor
    // blinking; Turngate's (a graphics screen) waits with no cursor.
    let xterm = null;
    if (xtermServer) {
      const page = await web.openPage(browser);
      await page.goto(xtermServer.url);
      await page.waitForFunction(() => window.prompted, null, { timeout: 20000 });
      await page.waitForTimeout(5000);
      const { share, windows } = await idleShare(page, seconds);
      xterm = share;
      console.log('web idle cost, xterm.js at a prompt, its cursor blinking (headless chromium, the anchor): ' +
        share.toFixed(2) + ' % of one core (windows of ' + seconds + ' s: ' + windows + ')');
      await page.context().close();
    } else {
      console.log('web idle cost, xterm.js at a prompt: not measured (bench has no node_modules: the set-up installs them)');
    }
    const budget = xterm === null ? 2 : Math.min(2, 0.3 * xterm);
    const budgetText = 'budget ' + budget.toFixed(2) + ' %: 2 %' +
      (xterm === null ? '' : ' and 0.3 times xterm.js\'s ' + xterm.toFixed(2) + ' %');
    for (const game of ['kravidon', 'rollgrid', 'ecorama', 'turngate']) {
      const page = await web.openPage(browser);
      await page.goto(server.url + '#' + game);
      await web.waitForFrames(page);
      const before = await waiting(page);
      const { share, windows } = await idleShare(page, seconds);
      const still = (await progress(page)) === before ? '' : ' (it drew or sounded meanwhile)';
      const where = game === 'turngate' ? 'waiting for a key at its title' : 'at its title\'s question, the cursor blinking';
      console.log('web idle cost, ' + game + ' (headless chromium): ' + share.toFixed(2) + ' % of one core (' +
        'all the browser\'s processes, ' + where + still + '; windows of ' + seconds + ' s: ' + windows + '; ' +
        budgetText + (xterm === null ? '' : '; ' + (share / xterm).toFixed(2) + ' times xterm.js') + ')');
      await page.context().close();
    }
    // The browser by itself, for comparison: an empty page.
    const blank = await web.openPage(browser);
    await blank.goto('about:blank');
    await blank.waitForTimeout(5000);
    const cpu0 = browserCpu();
    const t0 = Date.now();
    await blank.waitForTimeout(seconds * 1000);
    console.log('web idle cost, an empty page (headless chromium, for comparison): ' +
      (100 * (browserCpu() - cpu0) / ((Date.now() - t0) / 1000)).toFixed(2) + ' % of one core');
    await blank.context().close();
  } finally {
    await browser.close();
    server.stop();
    if (xtermServer) xtermServer.stop();
    if (xtermFolder) fs.rmSync(xtermFolder, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.log('web figures: the run failed: ' + e.message);
});
