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

    // Idle: Kravidon's title, which waits for a key (the program looks at the clock
    // each tick of the PC's timer meanwhile, as it does on the desktop).
    const page = await web.openPage(browser);
    await page.goto(server.url + '#kravidon');
    await web.waitForFrames(page);
    await page.waitForTimeout(20000);
    const cpu0 = browserCpu();
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const cpu = browserCpu() - cpu0;
    const wall = (Date.now() - t0) / 1000;
    console.log('web idle cost (headless chromium): ' + (100 * cpu / wall).toFixed(2) + ' % of one core (' +
      cpu.toFixed(2) + ' s CPU of all the browser\'s processes over ' + wall.toFixed(1) +
      ' s, Kravidon waiting for a key at its title; budget 2 %)');
    await page.context().close();
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => {
  console.log('web figures: the run failed: ' + e.message);
});
