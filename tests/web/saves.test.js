// The pack's menu in the page, and its saves: a game saved to a slot with F11 S 1 is
// still there after a reload and loads with F11 L 1, playing on as the harness plays the
// same keys; its file downloaded from the page loads in the native program to the same
// screen; a game left as the page reloads is offered on the list and goes on from
// where it was left; a save the native program made goes on in the page; a save file
// the program cannot load is refused with one line; two pages saving slots of the same
// game both keep them; a game that ends by itself leaves nothing to continue.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const web = require('./support');

const served = web.servedForTests();

// Rollgrid: sound off, any key to start, a tilt left; at SAVE_AT the balls have settled
// and the game is saved, or left.
const play = [[1.0, '"n"'], [1.1, '"x"'], [4.1, '<Left>']];
const SAVE_AT = 7.1;
// After the game goes on again: a tilt down a second later, and three seconds of it.
const onward = [[1.0, '<Down>']];
const ONWARD_END = 4.0;
const later = (events, by) => events.map(([t, k]) => [t + by, k]);

const saves = '/scores/rollgrid/gamepack/saves/';

// The list, the page's clock paused at the harness's day and time of day (the same
// seed, the same date) until the test runs it on.
async function openAtNoon() {
  const page = await web.openPage(served.browser);
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url);
  return page;
}

async function startRollgrid(page) {
  await page.click('button[data-game=rollgrid]');
  await web.waitForFrames(page);
}

// Runs the page's clock on in small steps until its state shows `what`: the storage's
// work and a save's replay take real time and the page's timers.
async function runUntil(page, done, what) {
  for (let i = 0; i < 400; i++) {
    if (done(await web.pageState(page))) return;
    await page.clock.runFor(5);
  }
  assert.fail('the page never ' + what);
}

test('a slot saved in the page stays after a reload, loads and plays on as the harness plays; its file loads natively', async () => {
  const menuSave = [[SAVE_AT, '<F11>'], [SAVE_AT + 0.1, '"s"'], [SAVE_AT + 0.2, '"1"']];
  // The harness closes the menu at SAVE_AT + 0.3, where its program's clock goes on from
  // SAVE_AT, as the page's does when the slot is loaded.
  const straight = web.harness('rollgrid', web.scriptOf(play.concat(menuSave, [[SAVE_AT + 0.3, '<Esc>']],
    later(onward, SAVE_AT + 0.3)), SAVE_AT + 0.3 + ONWARD_END));

  const page = await openAtNoon();
  await startRollgrid(page);
  await web.playKeys(page, play.concat(menuSave), SAVE_AT + 0.2);
  await runUntil(page, (s) => s.saved.includes(saves + 'rollgrid-1.sav'), 'saved slot 1');

  // The bar's panel downloads the slot as the window's saves/ folder holds it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-web-save-'));
  try {
    await page.click('#saves');
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('#saves-panel button[data-slot="1"]')]);
    assert.strictEqual(download.suggestedFilename(), 'rollgrid-1.sav');
    const file = path.join(dir, 'rollgrid-1.sav');
    await download.saveAs(file);
    await page.click('#saves');  // the panel closes, the game has the keys again

    // A reload in the middle of the game; started again, the program offers that game
    // first (Esc plays a new one), and F11 L 1 goes on with slot 1.
    await page.reload();
    await startRollgrid(page);
    for (const key of ['Escape', 'F11', 'l', '1']) await page.keyboard.press(key);
    await runUntil(page, (s) => s.resumed === 1, 'went on with slot 1');
    await web.playKeys(page, onward, ONWARD_END);
    await web.assertShowsLike(page, straight.png, 'slot 1 loaded after a reload and played on');

    // The native program loads the page's save and plays on to the same screen.
    const native = web.harness('rollgrid', web.scriptOf(onward, ONWARD_END), { load: file });
    await web.assertShowsLike(page, native.png, 'the downloaded save played on natively');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a game left as the page reloads is offered on the list, and Continue goes on from there', async () => {
  const page = await openAtNoon();
  await startRollgrid(page);
  await web.playKeys(page, play, SAVE_AT);
  await page.reload();
  const offer = page.locator('button[data-continues=rollgrid]');
  await offer.click();
  await runUntil(page, (s) => s.resumed === 1, 'went on with the game left');
  await web.assertShowsLike(page, web.harness('rollgrid', web.scriptOf(play, SAVE_AT)).png,
    'the game left, continued');
  await web.playKeys(page, onward, ONWARD_END);
  await web.assertShowsLike(page,
    web.harness('rollgrid', web.scriptOf(play.concat(later(onward, SAVE_AT)), SAVE_AT + ONWARD_END)).png,
    'the game left, continued and played on');
  // What was kept as the page went away is in the browser's storage now.
  assert.deepStrictEqual(await page.evaluate(() => Object.keys(localStorage)), []);
  assert.ok(await page.evaluate((f) => window.gamepackModule.FS.analyzePath(f).exists, saves + 'rollgrid-auto.sav'));

  // Leaving the game keeps it too, and the list offers it again.
  await page.click('#leave');
  await runUntil(page, (s) => s.game === null, 'showed the list');
  await offer.waitFor();
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a save file made by the native program goes on in the page as it would there', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-web-save-'));
  try {
    const file = path.join(dir, 'rollgrid-7.sav');
    web.harness('rollgrid', web.scriptOf(play, SAVE_AT) + 'save ' + file + '\n');
    const page = await openAtNoon();
    await page.locator('#open-file').setInputFiles(file);
    await runUntil(page, (s) => s.game === 'rollgrid' && s.resumed === 1, 'went on with the save opened');
    await web.playKeys(page, onward, ONWARD_END);
    await web.assertShowsLike(page,
      web.harness('rollgrid', web.scriptOf(play.concat(later(onward, SAVE_AT)), SAVE_AT + ONWARD_END)).png,
      'the native save opened and played on');
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a save file the program cannot load is refused with one line', async () => {
  const saved = web.harness('rollgrid', 'wait 2 <F11> "S" "1" <Esc>\n', { slotFile: 'rollgrid-1.sav' }).slot;
  assert.ok(saved, 'the harness saves slot 1');
  const damaged = Buffer.from(saved);
  damaged[damaged.length - 40] ^= 1;
  const cases = [
    ['a damaged save', damaged, /^rollgrid: GAMEPACK_LOAD: the save .* is damaged/],
    ['not a save', Buffer.from('hello\n'), /^notes\.sav is not a save of the pack's games\.$/],
  ];
  const page = await web.openPage(served.browser);
  await page.goto(served.url);
  for (const [what, bytes, line] of cases) {
    await page.locator('#open-file').setInputFiles({ name: what === 'not a save' ? 'notes.sav' : 'rollgrid-1.sav',
      mimeType: 'application/octet-stream', buffer: bytes });
    await page.waitForFunction(() => window.gamepackPage.game === null && document.getElementById('message').textContent);
    const said = await page.locator('#message').textContent();
    assert.match(said, line, what);
    assert.ok(!said.includes('\n'), what + ': one line');
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  }
  await page.context().close();
});

test('two pages saving slots of the same game both keep them', async () => {
  const pages = await web.openPages(served.browser, 2);
  for (const page of pages) {
    await page.goto(served.url + '#rollgrid');
    await web.waitForFrames(page);
  }
  // Each page's save reads in what the other stored before writing the storage out.
  for (const [page, slot] of [[pages[0], '1'], [pages[1], '2'], [pages[0], '3']]) {
    for (const key of ['F11', 's', slot, 'Escape']) await page.keyboard.press(key);
    await page.waitForFunction((f) => window.gamepackPage.saved.includes(f), saves + 'rollgrid-' + slot + '.sav');
  }
  const third = await pages[0].context().newPage();
  await third.goto(served.url + '#rollgrid');
  await third.waitForFunction(() => window.gamepackModule && window.gamepackPage.storageRead, null, { timeout: 20000 });
  const kept = await third.evaluate((dir) => ['1', '2', '3'].filter(
    (slot) => window.gamepackModule.FS.analyzePath(dir + 'rollgrid-' + slot + '.sav').exists), saves);
  assert.deepStrictEqual(kept, ['1', '2', '3']);
  for (const page of pages) assert.deepStrictEqual(page.errors, []);
  await pages[0].context().close();
});

test('a game that ends by itself leaves nothing to continue, after a reload too', async () => {
  const page = await web.openPage(served.browser);
  await page.goto(served.url);
  const offer = page.locator('button[data-continues=testcard]');
  await page.click('button[data-game=testcard]');
  await web.waitForFrames(page);
  await page.click('#leave');
  await offer.click();
  await page.waitForFunction(() => window.gamepackPage.resumed === 1);
  // The test card ends by itself with Esc: its automatic slot goes from the storage.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.gamepackPage.game === null && window.gamepackPage.exitStatus === 0);
  await page.reload();
  await page.waitForFunction(() => document.querySelectorAll('#games li').length > 0);
  const gone = await page.evaluate(() => new Promise(function (resolve) {
    const request = indexedDB.open('/scores/testcard');
    request.onsuccess = function () {
      const get = request.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')
        .get('/scores/testcard/gamepack/saves/testcard-auto.sav');
      get.onsuccess = () => resolve(get.result === undefined);
    };
  }));
  assert.ok(gone, 'the automatic slot is gone from the browser\'s storage');
  assert.strictEqual(await offer.count(), 0);
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});
