// Ecorama on the page takes a mouse click on a cell: the first player places a marker
// by clicking, and the board shows it as the harness shows the same click.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const web = require('./support');

const served = web.servedForTests();

// The middle of the board's cell (row, column) on the 640x350 picture.
const centre = (row, column) => [35 + 64 * (column - 1) + 32 * (row % 2 === 0 ? 1 : 0), 20 + 14 * (row - 1)];

test('Ecorama places a marker where a click on a cell falls', async () => {
  // No rules, no sound, no comparing; ready, the first board; Ann enrols alone and
  // places by hand.
  const events = [[1, '"n"'], [1.3, '"n"'], [1.6, '"n"'], [17, '"y"'], [17.3, '"y"']];
  let t = 20;
  for (const k of ['"Ann"', '<Enter>', '"1"', '"y"', '<Enter>', '"n"', '"y"', '"1"']) {
    events.push([t, k]);
    t += k.startsWith('"') ? 0.1 * (k.length - 2) + 0.3 : 0.3;
  }
  events.push([t + 1, '"n"']);
  const [x, y] = centre(7, 3);
  t += 3;
  events.push([t, `mouse ${x} ${y} 0`], [t + 0.1, `mouse ${x} ${y} 1`], [t + 0.15, `mouse ${x} ${y} 0`]);
  const before = web.harness('ecorama', web.scriptOf(events.slice(0, -2), t + 0.05));
  const after = web.harness('ecorama', web.scriptOf(events, t + 1.5));

  const page = await web.openPage(served.browser);
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url + '#ecorama');
  await web.waitForFrames(page);
  await web.playKeys(page, events.slice(0, -2), t + 0.05);
  const l0 = await web.likeness(page, before.png);
  web.assertLike(l0, 'the board before the click');
  await web.playKeys(page, events.slice(-2).map(([at, k]) => [at - t - 0.05, k]), 1.45);
  const l = await web.likeness(page, after.png);
  console.log('ecorama after the click: ' + (l.farOffShare * 100).toFixed(3) + ' % of pixels far off, mean ' +
    l.meanLevels.toFixed(3) + ' levels');
  web.assertLike(l, 'the board after the click');
  const changed = await web.likeness(page, before.png);
  assert.ok(changed.meanLevels > 0 && changed.meanLevels > l.meanLevels, 'the click changed the board');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});
