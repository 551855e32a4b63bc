'use strict';
// The page around the intro: the canvas it shows on, the keys and taps it gets, Web
// Audio for its sound line, module files dropped on the page or chosen, and the page's
// own figures. The program is kretox-intro.js and .wasm (host/web/); each run of the
// intro is a fresh instance of it, as each run on a PC is a fresh process.
(function () {
  const kDefaultModule = 'kre.rsc';
  const kModuleFolder = '/modules';
  const kTextRows = 25;
  const kModeGraphics = 0x13;
  // Sound is pulled ahead of what the audio device has played: when less than the low
  // mark is left, up to the high one, so that the page posts a few chunks a second
  // rather than one with every frame.
  const kSoundLowSeconds = 0.1;
  const kSoundHighSeconds = 0.2;
  const kMostPullSamples = 4096;
  const kSampleScale = 1 / 32768;
  // KeyboardEvent modifiers as host/web/keys.h packs them.
  const kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;
  // What PageTap did (host/web/exports.cpp).
  const kTapNeedsKeyboard = 2;
  // How long the bar stays after the pointer moved, during the show.
  const kBarSeconds = 2;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const picker = document.getElementById('module');
  const keyboardNote = document.getElementById('keyboard');

  // ---- the program, compiled once (index.html starts it); the run in progress
  const compiled = window.kretoxProgram;
  const defaultModule = fetch(kDefaultModule).then((r) => (r.ok ? r.arrayBuffer() : null), () => null);
  let run = null;         // { program, ready, ended, wake, timer, until }
  let lastFile = null;    // the module of the last run: { name, bytes }, or null for the default

  function startRun(file) {
    endRun();
    lastFile = file;
    figures.runs += 1;
    figures.module = file ? file.name : null;
    figures.exitCode = null;
    showMessage('');
    again.hidden = true;
    document.body.classList.remove('ended');
    const thisRun = { program: null, ready: false, ended: false, wake: null, timer: 0, until: 0 };
    run = thisRun;
    defaultModule.then((bytes) => {
      if (run !== thisRun) return;
      thisRun.program = {
        arguments: file ? [file.name] : [],
        instantiateWasm: (imports, receive) => {
          compiled.then((module) => WebAssembly.instantiate(module, imports)).then(receive);
          return {};
        },
        preRun: [(program) => writeModule(program, file, bytes)],
        onRuntimeInitialized: () => { thisRun.ready = true; },
        print: (line) => console.log(line),
        printErr: (line) => { showMessage(line); console.warn(line); },
        page: {
          idle: (instant, wakeUp) => idle(thisRun, instant, wakeUp),
          ended: (exitCode) => ended(thisRun, exitCode),
        },
      };
      KretoxIntro(thisRun.program);
    });
  }

  // The module goes into the program's file system under the name it is given by, in a
  // folder of its own that the program runs in, so that no name meets the system's own
  // folders (/tmp, /dev).
  function writeModule(program, file, defaultBytes) {
    program.FS.mkdir(kModuleFolder);
    program.FS.chdir(kModuleFolder);
    if (file && file.bytes) program.FS.writeFile(file.name, file.bytes);
    if (!file && defaultBytes) program.FS.writeFile(kDefaultModule, new Uint8Array(defaultBytes));
  }

  // A run that is replaced is dropped where it waits, as a process that is ended.
  function endRun() {
    if (!run) return;
    clearTimeout(run.timer);
    run.wake = null;
    run.ended = true;
    run = null;
    closeSoundStream();
  }

  function ended(thisRun, exitCode) {
    thisRun.ended = true;
    figures.exitCode = exitCode;
    closeSoundStream();
    again.hidden = false;
    document.body.classList.add('ended');
  }

  // ---- the PC's waits: the program sleeps until its time, or until a key wakes it.
  // The animation frames wake it, where its frames are wanted: a wait that ended
  // meanwhile ends, for the program, at the time it waited for, and what it missed is
  // done then, in order. So the browser runs one wake a refresh rather than one more for
  // each of the PC's frames. A timer wakes it only when no animation frame comes (a
  // hidden page gets none).
  const kTimerLateMs = 50;   // three refreshes at 60 Hz
  function idle(thisRun, instant, wakeUp) {
    thisRun.wake = wakeUp;
    thisRun.until = instant;
    thisRun.timer = setTimeout(() => {
      figures.timerWakes += 1;
      wake(thisRun);
    }, Math.max(0, Math.ceil(instant - performance.now())) + kTimerLateMs);
  }

  function wake(thisRun) {
    if (!thisRun || !thisRun.wake) return;
    figures.wakes += 1;
    clearTimeout(thisRun.timer);
    const wakeUp = thisRun.wake;
    thisRun.wake = null;
    busy(() => { wakeUp(); feedSound(thisRun); });
  }

  // ---- the picture: each animation frame shows the newest CRT frame begun by then
  let picture = null;   // the ImageData over the program's picture, for its size

  function onAnimationFrame(instant) {
    requestAnimationFrame(onAnimationFrame);
    if (!run || !run.ready) return;
    const thisRun = run;
    busy(() => {
      if (performance.now() >= thisRun.until) wake(thisRun);
      const program = thisRun.program;
      if (program._PageDraw(instant)) paint(program);
      notePacing(instant, program._PageDrawnFrame());
    });
  }

  function paint(program) {
    const width = program._PagePictureWidth(), height = program._PagePictureHeight();
    const address = program._PagePicture();
    if (!picture || picture.data.buffer !== program.HEAPU8.buffer || picture.address !== address ||
        picture.width !== width) {
      const pixels = new Uint8ClampedArray(program.HEAPU8.buffer, address, width * height * 4);
      picture = new ImageData(pixels, width, height);
      picture.address = address;
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(picture, 0, 0);
    document.body.classList.toggle('show', program._PagePictureMode() === kModeGraphics);
    if (figures.menuShownMs === null && window.kretox.canvasText().trim() !== '') {
      figures.menuShownMs = performance.now();
    }
  }

  // ---- keys and taps
  let keyboardSeen = false;
  const touchOnly = matchMedia('(hover: none) and (pointer: coarse)').matches;
  keyboardNote.hidden = !touchOnly;

  addEventListener('keydown', (event) => {
    keyboardSeen = true;
    keyboardNote.hidden = true;
    startSound();
    if (!run || !run.ready || run.ended || event.isComposing) return;
    const modifiers = (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) |
                      (event.altKey ? kAlt : 0) | (event.metaKey ? kMeta : 0);
    const thisRun = run;
    const program = thisRun.program;
    const taken = busy(() => {
      program.stringToUTF8(event.key, program._PageKeyName(), program._PageKeyNameBytes());
      return program._PageKeyDown(modifiers);
    });
    if (!taken) return;
    event.preventDefault();
    wake(thisRun);
  }, true);

  canvas.addEventListener('pointerdown', (event) => {
    startSound();
    if (!run || !run.ready || run.ended) return;
    const box = canvas.getBoundingClientRect();
    const row = Math.floor((event.clientY - box.top) / box.height * kTextRows);
    const thisRun = run;
    const result = busy(() => thisRun.program._PageTap(row, keyboardSeen || !touchOnly ? 1 : 0));
    if (result === kTapNeedsKeyboard) keyboardNote.hidden = false;
    event.preventDefault();
    wake(thisRun);
  });

  let pointerTimer = 0;
  addEventListener('pointermove', () => {
    document.body.classList.add('pointer');
    clearTimeout(pointerTimer);
    pointerTimer = setTimeout(() => document.body.classList.remove('pointer'), kBarSeconds * 1000);
  });

  // ---- module files
  // No more of a file is read than the PC's memory holds: the player reads only the
  // bytes the header counts, and tells a module larger than that memory by its size,
  // so a file of gigabytes costs no more than a module (read whole, it would take the
  // browser's memory, and cannot be read at all past 2 GB).
  const kPcMemoryBytes = 512 * 1024;
  function playFile(file) {
    file.slice(0, kPcMemoryBytes).arrayBuffer().then(
      (bytes) => startRun({ name: file.name, bytes: new Uint8Array(bytes) }),
      // The run goes on with the name only: the player says it cannot open it.
      () => startRun({ name: file.name, bytes: null }));
  }

  picker.addEventListener('change', () => {
    if (picker.files.length > 0) playFile(picker.files[0]);
    picker.value = '';
    picker.blur();
  });
  addEventListener('dragover', (event) => event.preventDefault());
  addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) playFile(event.dataTransfer.files[0]);
  });
  again.addEventListener('click', () => { again.blur(); startRun(lastFile); });

  function showMessage(text) {
    message.textContent = text;
    message.hidden = text === '';
  }

  // ---- sound: Web Audio at the line's rate, started by the first key or tap
  const sound = {
    context: null, node: null, lineRate: 0,
    streaming: false, start: 0, pulled: 0,
  };

  // Browsers let a page make sound only after a gesture; the context made here keeps
  // that permission for those made later at the line's rate.
  function startSound() {
    if (sound.context) return;
    sound.context = new AudioContext();
    sound.context.resume();
  }

  function openSoundStream(rate) {
    if (!sound.context) return;
    sound.streaming = false;
    if (sound.context.sampleRate !== rate || !sound.node) {
      if (sound.node) sound.node.disconnect();
      sound.node = null;
      let made;
      try {
        made = new AudioContext({ sampleRate: rate });
      } catch (error) {
        showMessage('This browser cannot play sound at ' + rate + ' Hz; the show runs silent.');
        return;
      }
      sound.context.close();
      sound.context = made;
    }
    const audio = sound.context;
    (sound.node ? Promise.resolve() : audio.audioWorklet.addModule('sound.js').then(() => {
      if (audio !== sound.context) return;
      sound.node = new AudioWorkletNode(audio, 'kretox-sound');
      sound.node.port.onmessage = (event) => busy(() => { figures.sound = event.data; });
      sound.node.connect(audio.destination);
    })).then(() => {
      if (audio !== sound.context || sound.lineRate !== rate) return;
      audio.resume();
      sound.streaming = true;
      sound.start = audio.currentTime;
      sound.pulled = 0;
    });
  }

  function closeSoundStream() {
    sound.lineRate = 0;
    if (sound.streaming && sound.node) sound.node.port.postMessage('end');
    sound.streaming = false;
  }

  // Pulls from the line what the device will have played a little ahead of now.
  function feedSound(thisRun) {
    if (!thisRun.ready || thisRun.ended) return;
    const program = thisRun.program;
    const rate = program._PageSoundRate();
    if (rate !== sound.lineRate) {
      closeSoundStream();
      sound.lineRate = rate;
      if (rate) openSoundStream(rate);
    }
    if (!sound.streaming) return;
    const played = Math.floor((sound.context.currentTime - sound.start) * rate);
    if (sound.pulled - played >= kSoundLowSeconds * rate) return;
    let count = played + Math.ceil(kSoundHighSeconds * rate) - sound.pulled;
    // After a long stall (a hidden page) only the high mark's worth is sent: older
    // samples are pulled, so that the music keeps its time, but never played.
    const keep = Math.ceil(kSoundHighSeconds * rate);
    while (count > 0) {
      const n = Math.min(count, kMostPullSamples);
      const from = program._PageSoundPull(n) >> 1;
      count -= n;
      sound.pulled += n;
      if (count + n > keep + kMostPullSamples) continue;
      const samples = new Float32Array(n);
      const line = program.HEAP16;
      for (let i = 0; i < n; ++i) samples[i] = line[from + i] * kSampleScale;
      sound.node.port.postMessage(samples, [samples.buffer]);
    }
  }

  // ---- the page's figures, read by its benchmark and its test (window.kretox)
  const figures = {
    menuShownMs: null, runs: 0, module: null, exitCode: null, sound: null,
    busyMs: 0, wakes: 0, timerWakes: 0, firstFrame: null, firstInstant: 0, lastFrame: null, lastInstant: 0,
    refreshes: 0, repeats: 0, drops: 0, doubleDrops: 0, fewestBetweenDrops: null, mostBetweenDrops: null,
  };
  let refreshesSinceDrop = null;

  // Counts the time the page's own work keeps the browser's thread, once however deep.
  let busyDepth = 0;
  function busy(work) {
    const started = performance.now();
    busyDepth += 1;
    try {
      return work();
    } finally {
      busyDepth -= 1;
      if (busyDepth === 0) figures.busyMs += performance.now() - started;
    }
  }

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x2000) text += String.fromCharCode(...bytes.subarray(i, i + 0x2000));
    return btoa(text);
  }

  function notePacing(instant, frame) {
    if (figures.lastFrame === null) {
      figures.firstFrame = frame;
      figures.firstInstant = instant;
    } else {
      const step = frame - figures.lastFrame;
      if (step === 0) figures.repeats += 1;
      if (step >= 2) {
        figures.drops += step - 1;
        if (step > 2) figures.doubleDrops += 1;
        if (refreshesSinceDrop !== null) {
          figures.fewestBetweenDrops = Math.min(figures.fewestBetweenDrops ?? Infinity, refreshesSinceDrop);
          figures.mostBetweenDrops = Math.max(figures.mostBetweenDrops ?? 0, refreshesSinceDrop);
        }
        refreshesSinceDrop = 0;
      } else if (refreshesSinceDrop !== null) {
        refreshesSinceDrop += 1;
      }
    }
    if (figures.lastFrame === null || frame >= figures.lastFrame) {
      figures.lastFrame = frame;
      figures.lastInstant = instant;
    }
    figures.refreshes += 1;
  }

  window.kretox = {
    // What the page measured since it opened or since the last reset.
    figures() {
      const frames = figures.lastFrame - figures.firstFrame;
      const program = run && run.ready ? run.program : null;
      return {
        menuShownMs: figures.menuShownMs,
        runs: figures.runs,
        module: figures.module,
        exitCode: figures.exitCode,
        crtFrames: frames,
        refreshes: figures.refreshes,
        busyMsPerCrtFrame: frames > 0 ? figures.busyMs / frames : null,
        wakes: figures.wakes,
        timerWakes: figures.timerWakes,
        meanPeriodMs: frames > 0 ? (figures.lastInstant - figures.firstInstant) / frames : null,
        repeats: figures.repeats,
        drops: figures.drops,
        doubleDrops: figures.doubleDrops,
        fewestRefreshesBetweenDrops: figures.fewestBetweenDrops,
        mostRefreshesBetweenDrops: figures.mostBetweenDrops,
        repeatedPalettes: program ? program._PageRepeatedPalettes() : null,
        lastKeyFrame: program ? program._PageKeyFrame() : null,
        sound: figures.sound,
        soundRate: sound.context ? sound.context.sampleRate : null,
      };
    },
    resetFigures() {
      Object.assign(figures, { busyMs: 0, wakes: 0, timerWakes: 0, firstFrame: null, lastFrame: null, refreshes: 0,
                               repeats: 0, drops: 0, doubleDrops: 0, fewestBetweenDrops: null,
                               mostBetweenDrops: null });
      refreshesSinceDrop = null;
    },
    // The text screen's lines, and the frame on the canvas as the PC showed it.
    textLines() {
      return run && run.ready ? run.program.UTF8ToString(run.program._PageTextLines()) : '';
    },
    // The characters of the text screen on the canvas, '' during mode 13h.
    canvasText() {
      if (!run || !run.ready || run.program._PagePictureMode() === kModeGraphics) return '';
      const program = run.program;
      const cells = program.HEAPU8.subarray(program._PagePictureMemory(),
                                            program._PagePictureMemory() + program._PagePictureMemoryBytes());
      let text = '';
      for (let i = 0; i < cells.length; i += 2) text += String.fromCharCode(cells[i]);
      return text;
    },
    frame() {
      if (!run || !run.ready) return null;
      const program = run.program;
      const bytes = (address, count) => base64(program.HEAPU8.subarray(address, address + count));
      return {
        number: program._PagePictureFrame(),
        mode: program._PagePictureMode(),
        memory: bytes(program._PagePictureMemory(), program._PagePictureMemoryBytes()),
        dac: bytes(program._PagePictureDac(), 768),
      };
    },
    running() { return Boolean(run && run.ready && !run.ended); },
  };

  // ---- start
  // The program's script runs after this one (both deferred), and may come after the
  // program is compiled: the first run waits for both.
  const scriptsRun = new Promise((resolve) => addEventListener('DOMContentLoaded', resolve, { once: true }));
  Promise.all([compiled, scriptsRun]).then(() => startRun(null),
                                           (error) => showMessage('The program cannot be loaded: ' + error));
  requestAnimationFrame(onAnimationFrame);
})();
