'use strict';
// The page's sound: a queue of the samples the page pulls from the PC's sound line,
// played in the order they come, at the audio context's rate, which is the line's.
// Silence while it has none. It tells the page, a few times a second, how many samples
// it played, their sum of squares (the loudness) and how many it had to leave silent
// because none had come yet.
//
// The same queue plays in an audio worklet where the browser has one, and from a
// ScriptProcessorNode on the page's thread where it has not (a page served over plain
// HTTP from anywhere but this machine, an older engine): this file is the worklet's
// module there, and a plain script of the page here.
class KretoxSoundQueue {
  constructor(rate, report) {
    this.queue = [];          // Float32Arrays not yet played, oldest first
    this.playing = null;      // the one being played, and the place in it
    this.at = 0;
    this.streaming = false;   // samples have come and the line is still open
    this.played = 0;
    this.squares = 0;
    this.starved = 0;
    this.reportEvery = rate / 8;
    this.untilReport = 0;
    this.report = report;
  }

  receive(data) {
    if (data === 'end') {
      this.streaming = false;
      return;
    }
    this.queue.push(data);
    this.streaming = true;
  }

  // The next samples into `out` from `from` on; returns where it stopped.
  fill(out, from) {
    let i = from;
    while (i < out.length) {
      if (!this.playing || this.at >= this.playing.length) {
        this.playing = this.queue.shift() || null;
        this.at = 0;
        if (!this.playing) break;
      }
      const take = Math.min(out.length - i, this.playing.length - this.at);
      for (let k = 0; k < take; ++k) {
        const sample = this.playing[this.at++];
        out[i++] = sample;
        this.squares += sample * sample;
      }
    }
    return i;
  }

  // Fills one block of the device's output.
  play(out) {
    const filled = this.fill(out, 0);
    out.fill(0, filled);
    this.played += filled;
    if (this.streaming) this.starved += out.length - filled;
    this.untilReport -= out.length;
    if (this.untilReport <= 0) {
      this.untilReport = this.reportEvery;
      this.report({ played: this.played, squares: this.squares, starved: this.starved });
    }
  }
}

if (typeof AudioWorkletProcessor === 'function') {
  class KretoxSound extends AudioWorkletProcessor {
    constructor() {
      super();
      this.sound = new KretoxSoundQueue(sampleRate, (figures) => this.port.postMessage(figures));
      this.port.onmessage = (event) => this.sound.receive(event.data);
    }

    process(inputs, outputs) {
      this.sound.play(outputs[0][0]);
      return true;
    }
  }
  registerProcessor('kretox-sound', KretoxSound);
} else {
  self.KretoxSoundQueue = KretoxSoundQueue;
}
