// Rollgrid played on the page to its score box by a timed script, the page's clock
// driven by the test as the harness drives its virtual clock: the score box shows as
// the harness shows it, the score file is written to the browser's storage, and it is
// still there, byte for byte the harness's, after a reload. Two pages that save into
// the same score file at the same moment both keep their result.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const web = require('./support');

const served = web.servedForTests();

// Sound off, any key to start, then six tilts held ten seconds each (each press tips
// the maze one step): thirteen balls end in the box, Space registers the win.
function game(name) {
  const events = [[1.0, '"n"'], [1.1, '"x"']];
  const tilts = [[-2, -4], [-2, 2], [5, 1], [-5, -4], [5, 4], [-1, 1]];
  let t = 12.1;
  let at = [0, 0];
  for (const [x, y] of tilts) {
    const dx = x - at[0];
    const dy = y - at[1];
    const keys = [].concat(Array(Math.abs(dx)).fill(dx > 0 ? '<Right>' : '<Left>'),
      Array(Math.abs(dy)).fill(dy > 0 ? '<Down>' : '<Up>'));
    for (const k of keys) {
      t += 0.3;
      events.push([t, k]);
    }
    t += 10;
    at = [x, y];
  }
  const box = t + 6;  // the name typed and taken
  events.push([t + 0.5, '<Space>'], [t + 4, '"' + (name || 'Ann') + '"'], [t + 5, '<Enter>']);
  const end = [[box + 1, '<Space>'], [box + 3, '"n"']];
  return { events, box, end };
}

test('Rollgrid plays to its score box, and the score is kept after a reload', async () => {
  const { events, box, end } = game();
  const atBox = web.harness('rollgrid', web.scriptOf(events, box));
  const whole = web.harness('rollgrid', web.scriptOf(events.concat(end), box + 5),
    { tail: 1, scoreFile: 'ROLLGRID.TOP' });
  assert.ok(whole.score && whole.score.includes('"Ann",'), 'the harness scores the game');

  const page = await web.openPage(served.browser);
  // The harness's day and time of day, 01-01-1990 12:00:00: the same seed, the same date.
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url + '#rollgrid');
  await web.waitForFrames(page);
  await web.playKeys(page, events, box);
  await web.assertShowsLike(page, atBox.png, "Rollgrid's score box");
  await web.playKeys(page, end.map(([t, k]) => [t - box, k]), 5);
  // Saving waits for the browser's storage, which takes real time: the clock runs on
  // until the game has ended.
  for (let i = 0; i < 100 && (await web.pageState(page)).exitStatus === null; i++) await page.clock.runFor(100);
  const state = await web.pageState(page);
  assert.strictEqual(state.game, null, 'the game ended and the list is back');
  assert.strictEqual(state.exitStatus, 0);
  assert.deepStrictEqual(state.saved, ['/scores/rollgrid/gamepack/ROLLGRID.TOP']);

  // A reload starts afresh, the clock running again; the program finds the score file
  // where it left it.
  await page.clock.resume();
  await page.reload();
  await page.click('button[data-game=rollgrid]');
  // It goes on from its first picture once its storage is read in (waitForFrames).
  await web.waitForFrames(page);
  await page.waitForFunction(() => window.gamepackModule, null, { timeout: 20000 });
  const kept = await page.evaluate(() => Array.from(
    window.gamepackModule.FS.readFile('/scores/rollgrid/gamepack/ROLLGRID.TOP')));
  assert.strictEqual(Buffer.from(kept).toString('latin1'), whole.score.toString('latin1'));
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

// The score file as the program finds it in the storage of the pages' context: a page
// of its own starts Rollgrid and reads it from the module's file system.
async function storedScores(context, url) {
  const page = await context.newPage();
  await page.goto(url + '#rollgrid');
  await page.waitForFunction(() => window.gamepackModule && window.gamepackPage.storageRead, null,
    { timeout: 20000 });
  const bytes = await page.evaluate(() => Array.from(
    window.gamepackModule.FS.readFile('/scores/rollgrid/gamepack/ROLLGRID.TOP')));
  await page.close();
  return Buffer.from(bytes).toString('latin1');
}

test('two pages saving the same score file at the same moment both keep their result', async () => {
  // The same game in both pages, to the name of the score box; then Ann types her name
  // in one and Bob his in the other, and both take their box with a key at once: the
  // box saves then.
  const { events, box } = game();
  const before = events.slice(0, -2);
  const pages = await web.openPages(served.browser, 2);
  await pages[0].clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await pages[0].clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  for (const page of pages) {
    await page.goto(served.url + '#rollgrid');
    await web.waitForFrames(page);
  }
  const nameAt = events[events.length - 2][0];
  await web.playKeys(pages, before, nameAt);
  for (const [a, b] of [['A', 'B'], ['n', 'o'], ['n', 'b']]) {
    await pages[0].keyboard.press(a);
    await pages[1].keyboard.press(b);
    await pages[0].clock.runFor(100);
  }
  await pages[0].clock.runFor(Math.round((box - 1 - nameAt - 0.3) * 1000));
  for (const page of pages) await page.keyboard.press('Enter');
  await pages[0].clock.runFor(2000);
  await Promise.all(pages.map((page) => page.keyboard.press(' ')));
  // Saving waits for the browser's storage, which takes real time.
  for (let i = 0; i < 100; i++) {
    const states = await Promise.all(pages.map(web.pageState));
    if (states.every((s) => s.saved.length > 0)) break;
    await pages[0].clock.runFor(100);
  }
  for (const page of pages) {
    assert.deepStrictEqual((await web.pageState(page)).saved, ['/scores/rollgrid/gamepack/ROLLGRID.TOP']);
  }
  await pages[0].clock.resume();
  const scores = await storedScores(pages[0].context(), served.url);
  assert.ok(scores.includes('"Ann",') && scores.includes('"Bob",'), 'both results are kept:\n' + scores);
  for (const page of pages) assert.deepStrictEqual(page.errors, []);
  await pages[0].context().close();
});
