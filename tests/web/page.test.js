// The first page and each game's start: the list names the four games with a picture
// of each; a game starts in place from its button and shows its title as the harness
// shows it at the same moment; leaving returns to the list; no console error.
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
];

test('the list names the four games, each with its picture', async () => {
  const page = await web.openPage(served.browser);
  await page.goto(served.url);
  const shown = await page.$$eval('#games button', (buttons) => buttons.map((b) => ({
    game: b.dataset.game,
    name: b.innerText.trim(),
    picture: b.querySelector('img').complete && b.querySelector('img').naturalWidth,
  })));
  assert.deepStrictEqual(shown.map((s) => s.name), games.map((g) => g.title));
  assert.deepStrictEqual(shown.map((s) => s.game), games.map((g) => g.name));
  for (const s of shown) assert.ok(s.picture > 0, s.name + ' has no picture');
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
    const l = await web.likeness(page, want);
    console.log(game.name + ' title: ' + (l.farOffShare * 100).toFixed(3) + ' % of pixels far off, mean ' +
      l.meanLevels.toFixed(3) + ' levels');
    web.assertLike(l, game.name + "'s title");
    // Leaving the game returns to the list.
    await page.clock.resume();
    await page.click('#leave');
    await page.waitForFunction(() => window.gamepackPage.game === null, null, { timeout: 10000 });
    assert.strictEqual(await page.isVisible('#list'), true);
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  });
}
