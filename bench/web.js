#!/usr/bin/env node
// The page's figures (bench/run starts it): the CPU of the browser's processes while a
// game waits for a key, the size of the page's files compressed, and the time from
// opening the page to its first picture. Headless Chromium (Debian's) through the
// Playwright client that the page's tests install in tests/web.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../tests/web/support');

const ticks = 100;  // clock ticks a second of /proc/PID/stat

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

async function main() {
  const seconds = Number(process.argv[2] || 10);
  // Size: every file of the page, each compressed as a server would send it.
  let raw = 0;
  let packed = 0;
  for (const name of fs.readdirSync(web.pageDir)) {
    const bytes = fs.readFileSync(path.join(web.pageDir, name));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const mb = (n) => (n / 1e6).toFixed(2);
  console.log('web page size: ' + mb(packed) + ' MB compressed (gzip -9), ' + mb(raw) +
    ' MB as built, for the four games and the test card (budget: 3 MB compressed)');

  const server = await web.servePage();
  const browser = await web.launchBrowser();
  try {
    // The first picture: a fresh context each time (nothing cached), the page opened
    // on a game; the median of five.
    const times = [];
    for (let i = 0; i < 5; i++) {
      const page = await web.openPage(browser);
      await page.goto(server.url + '#rollgrid');
      await web.waitForFrames(page);
      times.push((await web.pageState(page)).firstFrameAtMs);
      await page.context().close();
    }
    times.sort((a, b) => a - b);
    console.log('web first picture: ' + Math.round(times[2]) + ' ms from opening the page to the first picture ' +
      '(median of 5, served from localhost; ' + times.map(Math.round).join(', ') + ' ms; budget 1000 ms)');

    // Idle: each game where it first waits for a key, once its title has drawn and its
    // tune has ended. Kravidon's, Rollgrid's and Ecorama's titles ask a question with the
    // text cursor blinking; Turngate's (a graphics screen) waits with no cursor. The
    // browser goes on compiling the program's hot code for a while after it starts, so
    // the figure is taken over windows of `seconds` until two in a row agree.
    for (const game of ['kravidon', 'rollgrid', 'turngate', 'ecorama']) {
      const page = await web.openPage(browser);
      await page.goto(server.url + '#' + game);
      await web.waitForFrames(page);
      const before = await waiting(page);
      const shares = [];
      for (let i = 0; i < 6; i++) {
        const cpu0 = browserCpu();
        const t0 = Date.now();
        await page.waitForTimeout(seconds * 1000);
        shares.push(100 * (browserCpu() - cpu0) / ((Date.now() - t0) / 1000));
        const n = shares.length;
        if (n >= 2 && Math.abs(shares[n - 1] - shares[n - 2]) <= 0.3) break;
      }
      const still = (await progress(page)) === before ? '' : ' (it drew or sounded meanwhile)';
      console.log('web idle cost, ' + game + ' (headless chromium): ' + shares[shares.length - 1].toFixed(2) +
        ' % of one core (all the browser\'s processes, waiting for a key at its title' + still + '; windows of ' +
        seconds + ' s: ' + shares.map((x) => x.toFixed(2)).join(', ') + ' %; budget 2 %)');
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
  }
}

main().catch((e) => {
  console.log('web figures: the run failed: ' + e.message);
});
