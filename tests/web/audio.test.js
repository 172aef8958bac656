// The page's voice is the harness's: the test card's tone (M: A at 440 Hz for half a
// second), as the page hands it to Web Audio and as an offline audio context renders
// it, has the frequency and the samples of the harness's WAV file.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const web = require('./support');

const served = web.servedForTests();

// The samples of a 16-bit mono WAV file.
function wavSamples(bytes) {
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'data') {
      const out = new Int16Array(size / 2);
      for (let i = 0; i < out.length; i++) out[i] = bytes.readInt16LE(at + 8 + 2 * i);
      return out;
    }
    at += 8 + size + (size % 2);
  }
  throw new Error('no data chunk');
}

// The frequency of the sounding part of `samples` (44,100 a second): rising zero
// crossings between the first and the last.
function frequency(samples) {
  const rising = [];
  for (let i = 1; i < samples.length; i++) if (samples[i - 1] < 0 && samples[i] >= 0) rising.push(i);
  assert.ok(rising.length > 10, 'a tone sounds');
  return (rising.length - 1) * 44100 / (rising[rising.length - 1] - rising[0]);
}

test("the page's tone has the harness's frequency and samples", async () => {
  const wav = wavSamples(web.harness('testcard', 'wait 1 "m"\nwait 1.5\n', { wav: true }).wav);
  const harnessHz = frequency(wav);

  const page = await web.openPage(served.browser);
  await page.clock.install({ time: new Date('1990-01-01T11:59:59Z') });
  await page.clock.pauseAt(new Date('1990-01-01T12:00:00Z'));
  await page.goto(served.url + '?capture#testcard');
  await web.waitForFrames(page);
  await web.playKeys(page, [[1, '"m"']], 2.5);
  // The pieces as handed to Web Audio, and their rendering by an offline context.
  const { pieces, rendered } = await page.evaluate(async () => {
    const pieces = window.gamepackPage.audio;
    const first = pieces[0].first;
    const last = pieces[pieces.length - 1];
    const length = last.first + last.samples.length - first;
    const offline = new OfflineAudioContext(1, length, 44100);
    for (const p of pieces) {
      const buffer = offline.createBuffer(1, p.samples.length, 44100);
      buffer.copyToChannel(Float32Array.from(p.samples, (s) => s / 32768), 0);
      const source = offline.createBufferSource();
      source.buffer = buffer;
      source.connect(offline.destination);
      source.start((p.first - first) / 44100);
    }
    const out = await offline.startRendering();
    return { pieces: pieces.map((p) => ({ first: p.first, samples: p.samples })),
      rendered: Array.from(out.getChannelData(0), (v) => Math.round(v * 32768)) };
  });
  const pageHz = frequency(Int16Array.from(rendered));
  console.log('tone: harness ' + harnessHz.toFixed(2) + ' Hz, page ' + pageHz.toFixed(2) + ' Hz');
  assert.ok(Math.abs(harnessHz - 440) < 1, 'the harness plays A at 440 Hz: ' + harnessHz);
  assert.ok(Math.abs(pageHz - harnessHz) < 0.5, 'page ' + pageHz + ' Hz, harness ' + harnessHz + ' Hz');
  // Every sample handed on is the harness's at the same moment of the run.
  let differing = 0;
  let count = 0;
  for (const p of pieces) {
    p.samples.forEach((s, i) => {
      count++;
      if (Math.abs(s - (wav[p.first + i] || 0)) > 1) differing++;
    });
  }
  assert.ok(count > 0.45 * 44100, 'half a second of tone was handed on: ' + count + ' samples');
  assert.strictEqual(differing, 0, differing + ' of ' + count + ' samples differ from the WAV');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});
