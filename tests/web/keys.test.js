// Keys reach the programs as the window maps them: the test card shows the last key
// taken in its raw form with the shift state, and after each key of the table the
// page shows what the harness shows after the same key.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const web = require('./support');

const served = web.servedForTests();

// [what the page is given, as Playwright names it; the harness's key]
const keys = [
  ['a', '"a"'],
  ['5', '"5"'],
  ['Shift+Tab', '<S-Tab>'],
  ['F5', '<F5>'],
  ['ArrowUp', '<Up>'],
  ['Home', '<Home>'],
  ['Delete', '<Del>'],
  ['Backspace', '<BS>'],
  ['Control+a', '<C-A>'],
  ['Control+End', '<C-End>'],
];

test('keys reach the test card as they reach it under the harness', async () => {
  const page = await web.openPage(served.browser);
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url + '#testcard');
  await web.waitForFrames(page);
  let script = '';
  for (const [pageKey, harnessKey] of keys) {
    script += (script ? 'wait 1.5 ' : 'wait 1 ') + harnessKey + '\n';
    const want = web.harness('testcard', script + 'wait 0.5\n');
    await page.clock.runFor(1000);
    await page.keyboard.press(pageKey);
    await page.clock.runFor(500);
    const l = await web.likeness(page, want.png);
    web.assertLike(l, 'after ' + pageKey, 0);
  }
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});
