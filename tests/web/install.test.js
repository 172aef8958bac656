// The pack installed as an app from Chromium plays with its server gone: in a browser
// profile of its own (an app is installed into a profile, never into a private
// window), the page is installable without a single objection, Chromium installs it,
// the server stops, and the app launched from the install opens the list, starts a game
// and plays it as the harness plays it.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { chromium } = require('playwright-core');
const web = require('./support');

test('the pack installed from Chromium opens and plays with its server gone', async () => {
  // Rollgrid: sound off, a key to start, then a few tilts.
  const events = [[1.0, '"n"'], [1.1, '"x"'], [12.4, '<Left>'], [12.7, '<Left>'], [13.0, '<Up>'],
    [18.0, '<Right>'], [18.3, '<Right>'], [18.6, '<Right>'], [18.9, '<Down>']];
  const end = 24;
  const want = web.harness('rollgrid', web.scriptOf(events, end));

  const server = await web.servePage();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-profile-'));
  const context = await chromium.launchPersistentContext(profile, Object.assign(web.launchOptions(),
    { viewport: { width: 1280, height: 1000 }, timezoneId: 'UTC' }));
  try {
    const page = web.watchErrors(context.pages()[0] || await context.newPage());
    await page.goto(server.url);
    await page.waitForFunction(() => window.gamepackPage.offlineReady && !!navigator.serviceWorker.controller,
      null, { timeout: 60000 });
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'Chromium has no objection to installing the page');
    // The manifest's id is the page's folder.
    const manifestId = server.url;
    await cdp.send('PWA.install', { manifestId });
    server.stop();
    const launched = context.waitForEvent('page');
    await cdp.send('PWA.launch', { manifestId });
    const app = web.watchErrors(await launched);
    await app.waitForLoadState();
    assert.strictEqual(await app.evaluate(() => fetch('page.css?from-the-network', { cache: 'no-store' })
      .then(() => 'fetched', () => 'no server')), 'fetched', 'the worker answers with the server gone');
    await app.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
    await app.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
    await app.reload();
    assert.strictEqual(await app.isVisible('#list'), true, 'the installed app opens on the list');
    await app.click('button[data-game=rollgrid]');
    await web.waitForFrames(app);
    await web.playKeys(app, events, end);
    await web.assertShowsLike(app, want.png, 'Rollgrid played in the installed app');
    assert.deepStrictEqual(app.errors, []);
    await cdp.detach();
  } finally {
    await context.close();
    server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
