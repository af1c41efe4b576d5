// What the game sends to the page's sound output, as a test hears it. A tap put into the page
// before the game's script (tap(page)) connects a recorder beside the destination of every
// audio context the page makes: whatever the game sends to the speakers is kept, sample by
// sample, as the audio thread renders it (one channel, the mean of left and right). The node
// side reads what was heard after a mark, splits it into bursts of sound, and tells which of
// the game's clips a burst is, by its likeness to the clip's own samples.
"use strict";

const fs = require("fs");
const path = require("path");

const LOUD = 0.01;            // a sample above this is sound (the clips' own floor is far below)
const BURST_GAP_S = 0.05;     // quiet this long ends a burst (the clips have no gap of 2 ms)
// Quiet this long after sound: it is over (a loaded machine's browser leaves shorter gaps).
const SETTLED_S = 0.5;
// Longer than a clip takes from the game's mixer to the recorder (the game's audio buffer and
// two of the recorder's, 0.2 s each): what is played before a mark is heard within this.
const THROUGH_S = 0.75;

// Runs in the page, before any of its scripts.
function pageTap() {
  const tap = { contexts: 0, rate: 0, blocks: [], heard: 0 };
  window.quillmereSoundTap = tap;
  const connect = AudioNode.prototype.connect;
  const recorders = new WeakMap();
  function recorderOf(context) {
    let recorder = recorders.get(context);
    if (recorder) return recorder;
    // A long buffer: the page's main thread may be late by nearly as long (a loaded machine)
    // before a block is lost or repeated.
    recorder = context.createScriptProcessor(8192, 2, 1);
    recorder.onaudioprocess = (event) => {
      const input = event.inputBuffer;
      const left = input.getChannelData(0);
      const right = input.numberOfChannels > 1 ? input.getChannelData(1) : left;
      const mono = new Float32Array(left.length);
      for (let i = 0; i < mono.length; i++) mono[i] = (left[i] + right[i]) / 2;
      tap.blocks.push(mono);
      tap.heard += mono.length;
      event.outputBuffer.getChannelData(0).fill(0);
    };
    // A recorder renders only while connected onwards; its own output is silence.
    connect.call(recorder, context.destination);
    recorders.set(context, recorder);
    tap.contexts += 1;
    tap.rate = context.sampleRate;
    tap.context = context;
    return recorder;
  }
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (typeof AudioDestinationNode !== "undefined" && target instanceof AudioDestinationNode)
      connect.call(this, recorderOf(target.context));
    return result;
  };
  // The samples heard from `from` on, as base64 of 32-bit floats.
  tap.since = (from) => {
    const out = new Float32Array(Math.max(0, tap.heard - from));
    let at = 0, filled = 0;
    for (const block of tap.blocks) {
      const start = Math.max(0, from - at);
      if (start < block.length) {
        const part = block.subarray(start);
        out.set(part.subarray(0, out.length - filled), filled);
        filled += part.length;
      }
      at += block.length;
    }
    const bytes = new Uint8Array(out.buffer);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  // Whether, after sample `from`, a burst of sound (samples above `loud`) has come and been
  // followed by `settled` quiet samples.
  tap.burstOver = (from, settled, loud) => {
    let loudSeen = false, quiet = 0, at = 0;
    for (const block of tap.blocks) {
      for (let i = Math.max(0, from - at); i < block.length; i++) {
        if (Math.abs(block[i]) > loud) { loudSeen = true; quiet = 0; } else quiet++;
      }
      at += block.length;
    }
    return loudSeen && quiet >= settled;
  };
}

// The page side of a test's ears; call before the page is opened.
async function tap(page) {
  await page.evaluateOnNewDocument(pageTap);
}

class Ears {
  constructor(page) {
    this.page = page;
  }

  async state() {
    return this.page.evaluate(() => {
      const t = window.quillmereSoundTap;
      return { contexts: t.contexts, rate: t.rate, heard: t.heard, running: !!t.context && t.context.state === "running" };
    });
  }

  // The number of samples heard so far: a mark before an action.
  async mark() {
    return (await this.state()).heard;
  }

  // Resolves once a burst heard after `mark` has ended; fails after `timeoutMs` of waiting.
  async burstAfter(mark, timeoutMs = 30000) {
    const { rate } = await this.state();
    await this.page.waitForFunction((m, settled, loud) => window.quillmereSoundTap.burstOver(m, settled, loud),
                                    { timeout: timeoutMs, polling: 50 }, mark, Math.round(SETTLED_S * rate), LOUD);
    return this.since(mark);
  }

  // Resolves once what an action after `mark` played is over: the output has gone on for longer
  // than the way from the game to the recorder takes, and is quiet; fails after `timeoutMs`.
  async quietAfter(mark, timeoutMs = 30000) {
    const { rate } = await this.state();
    await this.page.waitForFunction((m, through, n, loud) => {
      const t = window.quillmereSoundTap;
      if (t.heard < m + through) return false;
      let quiet = 0;
      for (let b = t.blocks.length - 1; b >= 0 && quiet < n; b--) {
        const block = t.blocks[b];
        for (let i = block.length - 1; i >= 0 && quiet < n; i--) {
          if (Math.abs(block[i]) > loud) return false;
          quiet++;
        }
      }
      return quiet >= n;
    }, { timeout: timeoutMs, polling: 50 }, mark, Math.round(THROUGH_S * rate), Math.round(SETTLED_S * rate), LOUD);
  }

  // The samples heard from `mark` on.
  async since(mark) {
    const text = await this.page.evaluate((m) => window.quillmereSoundTap.since(m), mark);
    const bytes = Buffer.from(text, "base64");
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
  }
}

// The runs of sound in `samples`: [{ start, end }] in samples, end exclusive.
function bursts(samples, rate) {
  const gap = Math.round(BURST_GAP_S * rate);
  const found = [];
  let current = null;
  for (let i = 0; i < samples.length; i++) {
    if (Math.abs(samples[i]) <= LOUD) continue;
    if (current && i - current.end < gap) current.end = i + 1;
    else found.push((current = { start: i, end: i + 1 }));
  }
  return found;
}

// A 16-bit PCM WAV file's samples, as floats of one channel (the mean of its channels).
function readWav(file) {
  const data = fs.readFileSync(file);
  let at = 12, format = null, samples = null;
  while (at + 8 <= data.length) {
    const id = data.toString("ascii", at, at + 4), size = data.readUInt32LE(at + 4);
    if (id === "fmt ") {
      format = { channels: data.readUInt16LE(at + 10), rate: data.readUInt32LE(at + 12), bits: data.readUInt16LE(at + 22) };
    } else if (id === "data") {
      if (!format || format.bits !== 16) throw new Error(`${file}: not 16-bit PCM`);
      const frames = Math.floor(size / (2 * format.channels));
      samples = new Float32Array(frames);
      for (let f = 0; f < frames; f++) {
        let sum = 0;
        for (let c = 0; c < format.channels; c++) sum += data.readInt16LE(at + 8 + 2 * (f * format.channels + c));
        samples[f] = sum / format.channels / 32768;
      }
    }
    at += 8 + size + (size & 1);
  }
  if (!samples) throw new Error(`${file}: no samples`);
  return { rate: format.rate, samples };
}

function writeWav(file, samples, rate) {
  const data = Buffer.alloc(44 + 2 * samples.length);
  data.write("RIFF", 0, "ascii");
  data.writeUInt32LE(36 + 2 * samples.length, 4);
  data.write("WAVEfmt ", 8, "ascii");
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);         // PCM
  data.writeUInt16LE(1, 22);         // one channel
  data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(2 * rate, 28);  // bytes a second
  data.writeUInt16LE(2, 32);
  data.writeUInt16LE(16, 34);
  data.write("data", 36, "ascii");
  data.writeUInt32LE(2 * samples.length, 40);
  for (let i = 0; i < samples.length; i++)
    data.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(samples[i] * 32767))), 44 + 2 * i);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, data);
}

// `samples` at `from` Hz, at `to` Hz (linear between neighbours).
function resample(samples, from, to) {
  if (from === to) return samples;
  const out = new Float32Array(Math.floor((samples.length * to) / from));
  for (let i = 0; i < out.length; i++) {
    const x = (i * from) / to, k = Math.floor(x), t = x - k;
    out[i] = samples[k] * (1 - t) + (k + 1 < samples.length ? samples[k + 1] : 0) * t;
  }
  return out;
}

// The samples of `runs` (bursts of `samples`), one after another, without the gaps between them.
function joined(samples, runs) {
  const out = new Float32Array(runs.reduce((n, r) => n + r.end - r.start, 0));
  let at = 0;
  for (const r of runs) {
    out.set(samples.subarray(r.start, r.end), at);
    at += r.end - r.start;
  }
  return out;
}

// How much the sound `heard` is `clip` (both at one rate), piece by piece: each 20 ms of it is
// set against the stretch of the clip where it belongs, looked for within 30 ms of where the
// piece before it ended (a browser late with its audio loses a buffer now and then, which moves
// the rest), and scored by its normalised correlation. The median piece's score: 1 is the clip
// itself at any volume; an unlike sound is far below.
function likeness(heard, clip, rate) {
  const own = bursts(clip, rate)[0];
  if (!own) return 0;
  const sound = clip.subarray(own.start, own.end);
  const piece = Math.min(Math.round(0.02 * rate), sound.length);
  const slack = Math.round(0.03 * rate);
  const scores = [];
  let expected = 0;  // where in the clip the next piece of the burst should be
  for (let h = 0; h + piece <= heard.length && expected < sound.length; h += piece) {
    let heardEnergy = 0;
    for (let i = 0; i < piece; i++) heardEnergy += heard[h + i] * heard[h + i];
    let best = 0, bestAt = expected;
    const last = sound.length - piece;
    for (let p = Math.max(0, expected - slack); p <= Math.min(last, expected + slack); p++) {
      let dot = 0, energy = 0;
      for (let i = 0; i < piece; i++) {
        dot += heard[h + i] * sound[p + i];
        energy += sound[p + i] * sound[p + i];
      }
      const score = heardEnergy > 0 && energy > 0 ? dot / Math.sqrt(heardEnergy * energy) : 0;
      if (score > best) { best = score; bestAt = p; }
    }
    scores.push(best);
    expected = bestAt + piece;
  }
  if (!scores.length) return 0;
  scores.sort((a, b) => a - b);
  return scores[Math.floor(scores.length / 2)];
}

function peak(samples) {
  let top = 0;
  for (const s of samples) top = Math.max(top, Math.abs(s));
  return top;
}

function rms(samples) {
  let sum = 0;
  for (const s of samples) sum += s * s;
  return samples.length ? Math.sqrt(sum / samples.length) : 0;
}

module.exports = { tap, Ears, bursts, joined, readWav, writeWav, resample, likeness, peak, rms };
