// The page after its first visit needs no server: Chromium can install it, its service
// worker keeps every file, so that with the network gone a reload opens the list, a
// game starts and plays as the harness plays it; and when the server has a new build,
// the page takes it.
'use strict';
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const web = require('./support');

const served = web.servedForTests();

// Until the service worker keeps the page's files and answers for the page.
async function keptForOffline(page) {
  await page.waitForFunction(() => window.gamepackPage.offlineReady && !!navigator.serviceWorker.controller,
    null, { timeout: 60000 });
}

test('after the first visit the pack opens and plays with the network gone', async () => {
  // Rollgrid: sound off, a key to start, then a few tilts.
  const events = [[1.0, '"n"'], [1.1, '"x"'], [12.4, '<Left>'], [12.7, '<Left>'], [13.0, '<Up>'],
    [18.0, '<Right>'], [18.3, '<Right>'], [18.6, '<Right>'], [18.9, '<Down>']];
  const end = 24;
  const want = web.harness('rollgrid', web.scriptOf(events, end));

  const page = await web.openPage(served.browser);
  await page.goto(served.url);
  await keptForOffline(page);
  // Chromium would install it: its manifest, icons and worker as installing asks (but
  // for the test's browser context, which like a private window installs nothing).
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [],
    'the page can be installed');
  const { errors: manifestErrors } = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(manifestErrors, [], 'the manifest reads without a fault');
  await cdp.detach();
  await page.context().setOffline(true);
  assert.strictEqual(await page.evaluate(() => fetch('page.css?from-the-network', { cache: 'no-store' })
    .then(() => 'fetched', () => 'offline')), 'fetched', 'the worker answers from what it keeps');
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.reload();
  assert.strictEqual(await page.isVisible('#list'), true, 'the list opens offline');
  await page.click('button[data-game=rollgrid]');
  await web.waitForFrames(page);
  await web.playKeys(page, events, end);
  await web.assertShowsLike(page, want.png, 'Rollgrid played offline');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a new build on the server replaces the one the page kept', async () => {
  // A copy of the page, served by a server of its own, that the test then builds anew:
  // a changed file and the worker written again, as the build writes it.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gamepack-page-'));
  const server = await (async () => {
    fs.cpSync(web.pageDir, folder, { recursive: true });
    return web.servePage(folder);
  })();
  try {
    const page = await web.openPage(served.browser);
    await page.goto(server.url);
    await keptForOffline(page);
    const kept = await page.evaluate(() => caches.keys());
    assert.strictEqual(kept.length, 1);

    const index = path.join(folder, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>The game pack</title>',
      '<title>The game pack, a new build</title>'));
    const worker = spawnSync('cmake', ['-DPAGE=' + folder,
      '-DTEMPLATE=' + path.join(web.source, 'web', 'service-worker.js.in'),
      '-P', path.join(web.source, 'cmake', 'web_worker.cmake')]);
    assert.strictEqual(worker.status, 0, String(worker.stderr));

    // The browser looks for a new worker when the page opens; once the new worker took
    // over, the list loads again from the new build.
    await page.reload();
    let title = '';
    for (let i = 0; i < 200 && !title.includes('new build'); i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      title = await page.title().catch(() => '');
    }
    assert.strictEqual(title, 'The game pack, a new build');
    await page.waitForLoadState('load');
    const now = await page.evaluate(() => caches.keys());
    assert.strictEqual(now.length, 1, 'the old build is dropped');
    assert.notStrictEqual(now[0], kept[0]);
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  } finally {
    server.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
