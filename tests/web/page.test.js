// The first page and each program's start: the list names the four games and the test
// card, each with a picture and a line of its keys; a program starts in place from its
// button and shows its title as the harness shows it at the same moment; the bar above
// it leaves it (back to the list) and fills the screen with it; the text cursor shows
// in its cell and blinks; no console error.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const web = require('./support');

const served = web.servedForTests();

const games = [
  { name: 'kravidon', title: 'Kravidon' },
  { name: 'ecorama', title: 'Ecorama' },
  { name: 'rollgrid', title: 'Rollgrid' },
  { name: 'turngate', title: 'Turngate' },
  { name: 'testcard', title: 'Test card' },
];

test('the list names the four games and the test card, each with its picture and keys', async () => {
  const page = await web.openPage(served.browser);
  await page.goto(served.url);
  await page.waitForFunction(() => Array.from(document.images).every((i) => i.complete), null,
    { timeout: 10000 });
  const shown = await page.$$eval('#games button', (buttons) => buttons.map((b) => ({
    game: b.dataset.game,
    name: b.innerText.trim(),
    picture: b.querySelector('img').complete && b.querySelector('img').naturalWidth,
    keys: b.parentNode.querySelector('.keys') ? b.parentNode.querySelector('.keys').innerText : '',
  })));
  assert.deepStrictEqual(shown.map((s) => s.name), games.map((g) => g.title));
  assert.deepStrictEqual(shown.map((s) => s.game), games.map((g) => g.name));
  for (const s of shown) {
    assert.ok(s.picture > 0, s.name + ' has no picture');
    assert.match(s.keys, /^Keys: .*Esc|^Keys: .*Enter/, s.name + "'s keys");
  }
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

for (const game of games) {
  test(game.title + ' starts in place and shows its title as the harness does', async () => {
    const want = web.harness(game.name, 'wait 2\n').png;
    const page = await web.openPage(served.browser);
    // The page's clock stands still but where the test moves it, so that the picture
    // is taken at the harness's moment (a title that changes as it goes shows the same).
    await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
    await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
    await page.goto(served.url);
    await page.click('button[data-game=' + game.name + ']');
    await web.waitForFrames(page);
    assert.strictEqual(await page.isVisible('#list'), false, 'the list gives way to the game');
    await page.clock.runFor(2000);
    await web.assertShowsLike(page, want, game.name + "'s title");
    // Leaving the game returns to the list.
    await page.clock.resume();
    await page.click('#leave');
    await page.waitForFunction(() => window.gamepackPage.game === null, null, { timeout: 10000 });
    assert.strictEqual(await page.isVisible('#list'), true);
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  });
}

// The bar over a game: its Leave button is in plain sight, off the picture, and it and
// the fullscreen button are buttons a player sees; fullscreen fills the screen with the
// game and its bar, the keys still going to the game, and the button leaves it again.
test('the bar shows Leave and Fullscreen above the picture, and fullscreen fills the screen', async () => {
  const page = await web.openPage(served.browser, { viewport: { width: 1024, height: 700 } });
  await page.goto(served.url + '#rollgrid');
  await web.waitForFrames(page);
  const look = await page.evaluate(() => {
    const seen = (id) => {
      const e = document.getElementById(id);
      const r = e.getBoundingClientRect();
      const style = getComputedStyle(e);
      return { x: r.x, y: r.y, w: r.width, h: r.height, opacity: Number(style.opacity),
        visible: style.visibility === 'visible' && !e.hidden, text: e.innerText };
    };
    const c = document.getElementById('screen').getBoundingClientRect();
    const [x, y, w, h] = window.gamepackPage.area;
    const ratio = window.devicePixelRatio || 1;
    return { leave: seen('leave'), fullscreen: seen('fullscreen'), menu: seen('menu-place'),
      picture: { x: c.x + x / ratio, y: c.y + y / ratio, w: w / ratio, h: h / ratio } };
  });
  for (const control of [look.leave, look.fullscreen]) {
    assert.ok(control.visible && control.opacity === 1 && control.w > 40 && control.h > 20,
      JSON.stringify(control) + ' is in plain sight');
    assert.ok(control.y + control.h <= look.picture.y, JSON.stringify(control) + ' lies above the picture ' +
      JSON.stringify(look.picture));
  }
  assert.match(look.leave.text, /Leave/);
  assert.ok(look.leave.x < look.fullscreen.x && look.menu, 'a place for the menu in the bar');

  // The button says what it does next once the browser has changed over.
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('game') &&
    document.getElementById('fullscreen').textContent === 'Leave fullscreen', null, { timeout: 10000 });
  assert.ok(await page.evaluate(() => document.activeElement.id === 'screen'), 'the keys go to the game');
  await page.click('#fullscreen');
  await page.waitForFunction(() => !document.fullscreenElement &&
    document.getElementById('fullscreen').textContent === 'Fullscreen', null, { timeout: 10000 });
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('the text cursor shows in the cell where the program puts it, and blinks by itself', async () => {
  const screen = web.harness('kravidon', 'wait 12\n').screen.toString();
  const columns = Number(/^mode text (\d+)$/m.exec(screen)[1]);
  const [, row, column] = /^cursor (\d+) (\d+) visible$/m.exec(screen).map(Number);
  const page = await web.openPage(served.browser);
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url + '#kravidon');
  await web.waitForFrames(page);
  await page.clock.runFor(12000);
  await page.waitForFunction(() => !document.getElementById('cursor').hidden, null, { timeout: 10000 });
  const { box, area } = await page.evaluate(() => {
    const r = document.getElementById('cursor').getBoundingClientRect();
    const c = document.getElementById('screen').getBoundingClientRect();
    const [x, y, w, h] = window.gamepackPage.area;
    return { box: { x: r.x, y: r.y, w: r.width, h: r.height }, area: { x: c.x + x, y: c.y + y, w: w, h: h } };
  });
  const cellW = area.w / columns;
  const cellH = area.h / 25;
  const cell = { x: area.x + (column - 1) * cellW, y: area.y + (row - 1) * cellH };
  assert.ok(box.w > 0 && box.h > 0, 'the cursor has a size');
  assert.ok(box.x >= cell.x - 1 && box.x + box.w <= cell.x + cellW + 1 &&
    box.y >= cell.y - 1 && box.y + box.h <= cell.y + cellH + 1,
  'the cursor ' + JSON.stringify(box) + ' lies in row ' + row + ', column ' + column + ' ' + JSON.stringify(cell));
  // The program is held (the page's clock stands still): the blink goes on all the same,
  // the cursor's colour and the cell's background by turns.
  const seen = new Set();
  const centre = { x: Math.floor(box.x + box.w / 2), y: Math.floor(box.y + box.h / 2), width: 1, height: 1 };
  for (let i = 0; i < 16 && seen.size < 2; i++) {
    seen.add((await page.screenshot({ clip: centre })).toString('base64'));
    await new Promise((resolve) => setTimeout(resolve, 90));
  }
  assert.strictEqual(seen.size, 2, 'the cursor blinks');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});
