'use strict';
// The page around the intro: the canvas it shows on, the keys and taps it gets, Web
// Audio for its sound line, module files dropped on the page or chosen, and the page's
// own figures. The program is kretox-intro.js and .wasm (host/web/); each run of the
// intro is a fresh instance of it, as each run on a PC is a fresh process.
(function () {
  const kDefaultModule = 'kre.rsc';
  const kModuleFolder = '/modules';
  const kTextRows = 25;
  const kTextColumns = 80;
  const kModeGraphics = 0x13;
  // Sound is pulled ahead of what the audio device has played: when less than the low
  // mark is left, up to the high one, so that the page posts a few chunks a second
  // rather than one with every frame.
  const kSoundLowSeconds = 0.1;
  const kSoundHighSeconds = 0.2;
  const kMostPullSamples = 4096;
  // Without a worklet the page's thread plays the sound in blocks of this many samples,
  // and the device asks for each about two blocks ahead: the marks move up by as much.
  const kScriptBlockSamples = 1024;
  const kScriptBlocksAhead = 2;
  const kSampleScale = 1 / 32768;
  // KeyboardEvent modifiers as host/web/keys.h packs them.
  const kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;
  // What PageTap did (host/web/exports.cpp).
  const kTapNeedsKeyboard = 2;
  // How long the bar stays after the pointer moved, during the show.
  const kBarSeconds = 2;
  // Ctrl+F5 saves the picture as the window does: 4:3 at this size, sharp pixels.
  const kPictureKeyName = 'F5';
  const kSavedWidth = 1280, kSavedHeight = 960;
  // A finger needs about this many CSS pixels of height to hit a line.
  const kFingerPixels = 24;
  // The page's options, in its address: ?scale=nearest repeats pixels as they come
  // (rows of 4 and 5 pixels in 960); the default, sharp, gives every row the same weight.
  const options = new URLSearchParams(location.search);
  const nearest = options.get('scale') === 'nearest';

  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const loading = document.getElementById('loading');
  const fullscreen = document.getElementById('fullscreen');
  const lines = document.getElementById('lines');
  const again = document.getElementById('again');
  const picker = document.getElementById('module');
  const keyboardNote = document.getElementById('keyboard');

  // ---- the program, compiled once (index.html starts it); the run in progress
  const load = window.kretoxLoad;
  const compiled = load.program;
  const defaultModule = load.module;
  let run = null;         // { program, ready, ended, wake, timer, until }
  let loadFailed = false; // the program cannot run here: no menu will come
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
    held.paused = false;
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
    if (!thisRun || !thisRun.wake || (held.paused && !held.stepping)) return;
    figures.wakes += 1;
    clearTimeout(thisRun.timer);
    const wakeUp = thisRun.wake;
    thisRun.wake = null;
    busy(() => { wakeUp(); feedSound(thisRun); });
  }

  // ---- holding the PC still (the inspector's pause, single step and run): while paused
  // the program is not woken, and the PC's clock leaves the paused time out; a step lets
  // it run one CRT frame more. The music's context is suspended meanwhile.
  const held = { paused: false, stepping: false, since: 0 };

  function leaveOutPaused(program) {
    const now = performance.now();
    program._PageLeaveOut(now - held.since);
    held.since = now;
  }

  const hold = {
    pause() {
      if (!run || !run.ready || run.ended || held.paused) return;
      held.paused = true;
      held.since = performance.now();
      if (sound.context) sound.context.suspend().catch(() => {});
    },
    step() {
      if (!run || !run.ready || run.ended || !held.paused) return;
      const thisRun = run;
      thisRun.program._PageStepTo(thisRun.program._PagePictureFrame() + 1);
      held.stepping = true;
      try {
        wake(thisRun);
      } finally {
        held.stepping = false;
        held.since = performance.now();
      }
    },
    run() {
      if (!run || !held.paused) return;
      if (run.ready && !run.ended) leaveOutPaused(run.program);
      held.paused = false;
      if (sound.context) resume(sound.context);
      wake(run);
    },
    paused: () => held.paused,
  };

  // ---- the picture: each animation frame shows the newest CRT frame begun by then
  let picture = null;   // the ImageData over the program's picture, for its size
  // The PC's picture at its own size; the canvas on the page holds it enlarged by the
  // largest whole factor per axis that its size in device pixels allows (repeated
  // pixels), and the browser's linear scaling takes it the rest of the way: only the
  // device pixels on a boundary between two of the PC's mix them, and every row and
  // column of the picture gets the same weight, as the window's sharp scaling does.
  // With ?scale=nearest the canvas holds the picture as it is, shown pixelated.
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d', { alpha: false });
  const screen = canvas.getContext('2d', { alpha: false });
  let shownSize = null;   // the canvas's box in device pixels, [width, height]
  canvas.classList.toggle('nearest', nearest);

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
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
    }
    sourceContext.putImageData(picture, 0, 0);
    if (window.kretoxInspector) window.kretoxInspector.painted(program, sourceContext);
    present();
    const graphics = program._PagePictureMode() === kModeGraphics;
    document.body.classList.toggle('show', graphics);
    if (figures.menuShownMs === null && window.kretox.canvasText().trim() !== '') {
      figures.menuShownMs = performance.now();
      loading.hidden = true;
    }
    showTapLines(program, graphics);
  }

  function present() {
    if (!shownSize || source.width === 0) return;
    const across = nearest ? 1 : Math.max(1, Math.floor(shownSize[0] / source.width));
    const down = nearest ? 1 : Math.max(1, Math.floor(shownSize[1] / source.height));
    if (canvas.width !== source.width * across || canvas.height !== source.height * down) {
      canvas.width = source.width * across;
      canvas.height = source.height * down;
    }
    screen.imageSmoothingEnabled = false;
    screen.drawImage(source, 0, 0, canvas.width, canvas.height);
  }

  // The canvas's size in device pixels, exact where the browser tells it (and what it
  // tells agrees with the pixel ratio: an emulated phone's does not).
  function noteShownSize(entry) {
    const box = canvas.getBoundingClientRect();
    shownSize = [Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio)];
    const exact = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (exact && Math.abs(exact.inlineSize - shownSize[0]) <= 1 && Math.abs(exact.blockSize - shownSize[1]) <= 1) {
      shownSize = [exact.inlineSize, exact.blockSize];
    }
    present();
    if (run && run.ready) showTapLines(run.program, document.body.classList.contains('show'));
  }
  if (window.ResizeObserver) {
    const watch = new ResizeObserver((entries) => noteShownSize(entries[0]));
    try {
      watch.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      watch.observe(canvas);
    }
  } else {
    addEventListener('resize', () => noteShownSize(null));
  }
  noteShownSize(null);

  // Ctrl+F5, as in the window: the picture at 4:3, sharp pixels, as a download.
  let savedPictures = 0;
  function savePicture() {
    if (source.width === 0) return;
    const saved = document.createElement('canvas');
    saved.width = kSavedWidth;
    saved.height = kSavedHeight;
    const savedContext = saved.getContext('2d', { alpha: false });
    savedContext.imageSmoothingEnabled = false;
    savedContext.drawImage(source, 0, 0, kSavedWidth, kSavedHeight);
    savedPictures += 1;
    const name = 'kretox-' + String(savedPictures).padStart(3, '0') + '.png';
    saved.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  }

  // ---- the inspector (inspect.js), loaded the first time it is asked for
  const inspect = document.getElementById('inspect');
  let inspectorLoad = null;
  inspect.addEventListener('click', () => {
    inspect.blur();
    inspectorLoad = inspectorLoad || new Promise((loaded, failed) => {
      const script = document.createElement('script');
      script.src = 'inspect.js';
      script.onload = loaded;
      script.onerror = () => failed(new Error('inspect.js did not load'));
      document.head.appendChild(script);
    });
    inspectorLoad.then(() => {
      const open = window.kretoxInspector.toggle({
        canvas,
        hold,
        program: () => (run && run.ready ? run.program : null),
        repaint: () => { if (run && run.ready && source.width) paint(run.program); },
      });
      inspect.setAttribute('aria-pressed', String(open));
    }, (error) => { inspectorLoad = null; showMessage(error.message); });
  });

  // ---- fullscreen: the page's root, so that the picture keeps its 4:3 and black bars
  const root = document.documentElement;
  const enterFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  const leaveFullscreen = document.exitFullscreen || document.webkitExitFullscreen;
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  fullscreen.hidden = !enterFullscreen;
  function toggleFullscreen() {
    const asked = fullscreenElement() ? leaveFullscreen.call(document) : enterFullscreen.call(root);
    // The browser may refuse (no gesture, an embedding frame): the page stays as it is.
    if (asked && asked.catch) asked.catch(() => {});
  }
  fullscreen.addEventListener('click', () => { fullscreen.blur(); toggleFullscreen(); });

  // ---- keys and taps
  let keyboardSeen = false;
  const touchOnly = matchMedia('(hover: none) and (pointer: coarse)').matches;
  keyboardNote.hidden = !touchOnly;

  // Enter and Space on one of the page's own controls work that control.
  function forControl(event) {
    const target = event.target;
    return (event.key === 'Enter' || event.key === ' ') && target instanceof Element &&
           target.matches('button, input, label, a');
  }

  addEventListener('keydown', (event) => {
    keyboardSeen = true;
    keyboardNote.hidden = true;
    if (event.isComposing) return;
    const modifiers = (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) |
                      (event.altKey ? kAlt : 0) | (event.metaKey ? kMeta : 0);
    if (event.key === 'Enter' && modifiers === kAlt) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.key === kPictureKeyName && modifiers === kCtrl) {
      event.preventDefault();
      if (!event.repeat) savePicture();
      return;
    }
    if (forControl(event)) return;
    startSound();
    if (!run || !run.ready || run.ended) return;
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

  function tap(row) {
    startSound();
    if (!run || !run.ready || run.ended) return;
    const thisRun = run;
    const result = busy(() => thisRun.program._PageTap(row, keyboardSeen || !touchOnly ? 1 : 0));
    if (result === kTapNeedsKeyboard) keyboardNote.hidden = false;
    wake(thisRun);
  }

  canvas.addEventListener('pointerdown', (event) => {
    const box = canvas.getBoundingClientRect();
    event.preventDefault();
    tap(Math.floor((event.clientY - box.top) / box.height * kTextRows));
  });

  // On a phone held upright the text screen's rows are too low for a finger (under 12
  // CSS pixels): the lines that pick a key are offered once more below the picture, as
  // buttons of a finger's height.
  let tapRows = '';
  function showTapLines(program, graphics) {
    const wanted = touchOnly && !graphics && innerHeight > innerWidth &&
                   canvas.getBoundingClientRect().height / kTextRows < kFingerPixels;
    const text = wanted ? window.kretox.canvasText() : '';
    const rows = [];
    for (let row = 0; wanted && row < kTextRows; ++row) {
      if (!program._PageRowPicks(row)) continue;
      rows.push(row + ':' + text.slice(row * kTextColumns, (row + 1) * kTextColumns).trim());
    }
    const now = rows.join('\n');
    document.body.classList.toggle('taplines', rows.length > 0);
    if (now === tapRows) return;
    tapRows = now;
    lines.replaceChildren(...rows.map((entry) => {
      const at = entry.indexOf(':');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry.slice(at + 1);
      button.addEventListener('click', () => tap(Number(entry.slice(0, at))));
      return button;
    }));
  }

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
  const AudioContextKind = window.AudioContext || window.webkitAudioContext;
  const sound = {
    context: null, output: null, lineRate: 0,
    streaming: false, start: 0, pulled: 0, handed: 0, ahead: 0,
  };
  const kNoWebAudio = 'This browser has no Web Audio: the show runs silent.';

  // A context closed or replaced before its resume finished is no fault.
  function resume(audio) {
    audio.resume().catch(() => {});
  }

  // Browsers let a page make sound only after a gesture; the context made here keeps
  // that permission for those made later at the line's rate.
  function startSound() {
    if (sound.context || !AudioContextKind || loadFailed) return;
    try {
      sound.context = new AudioContextKind();
    } catch (error) {
      return;   // no sound device: the line says so when it opens
    }
    resume(sound.context);
  }

  // Where the samples go: the worklet where the browser has one, else the page's own
  // thread through a ScriptProcessorNode; both play the same queue (sound.js).
  function makeOutput(audio) {
    const connect = (node, kind, post) => {
      node.connect(audio.destination);
      return { node, kind, post };
    };
    const script = () => {
      const queue = new KretoxSoundQueue(audio.sampleRate, (report) => noteSoundReport(report));
      const node = audio.createScriptProcessor(kScriptBlockSamples, 0, 1);
      node.onaudioprocess = (event) => busy(() => queue.play(event.outputBuffer.getChannelData(0)));
      return Promise.resolve(connect(node, 'script', (data) => queue.receive(data)));
    };
    if (!audio.audioWorklet || typeof AudioWorkletNode !== 'function') return script();
    return audio.audioWorklet.addModule('sound.js').then(() => {
      const node = new AudioWorkletNode(audio, 'kretox-sound');
      node.port.onmessage = (event) => busy(() => noteSoundReport(event.data));
      return connect(node, 'worklet', (data) => node.port.postMessage(data, data === 'end' ? [] : [data.buffer]));
    }, script);
  }

  function noteSoundReport(report) {
    figures.sound = report;
    if (!sound.streaming) return;
    const late = sound.handed - report.played;
    figures.soundLate = late;
    figures.soundMostLate = Math.max(figures.soundMostLate ?? late, late);
  }

  function openSoundStream(rate) {
    if (!sound.context) {
      showMessage(AudioContextKind ? 'This browser cannot play sound here: the show runs silent.' : kNoWebAudio);
      return;
    }
    sound.streaming = false;
    if (sound.context.sampleRate !== rate || !sound.output) {
      if (sound.output) sound.output.node.disconnect();
      sound.output = null;
      let made;
      try {
        made = new AudioContextKind({ sampleRate: rate });
      } catch (error) {
        showMessage('This browser cannot play sound at ' + rate + ' Hz; the show runs silent.');
        return;
      }
      sound.context.close().catch(() => {});
      sound.context = made;
    }
    const audio = sound.context;
    (sound.output ? Promise.resolve(sound.output) : makeOutput(audio)).then((output) => {
      if (audio !== sound.context) return;
      sound.output = output;
      sound.ahead = output.kind === 'script' ? kScriptBlocksAhead * kScriptBlockSamples / rate : 0;
      if (sound.lineRate !== rate) return;
      resume(audio);
      sound.streaming = true;
      sound.start = audio.currentTime;
      sound.pulled = 0;
      sound.handed = 0;
      figures.soundMostLate = null;
    }).catch((error) => {
      showMessage('The sound cannot start (' + error + '); the show runs silent.');
    });
  }

  function closeSoundStream() {
    sound.lineRate = 0;
    if (sound.streaming && sound.output) sound.output.post('end');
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
    if (sound.pulled - played >= (kSoundLowSeconds + sound.ahead) * rate) return;
    let count = played + Math.ceil((kSoundHighSeconds + sound.ahead) * rate) - sound.pulled;
    // After a long stall (a hidden page) only the high mark's worth is sent: older
    // samples are pulled, so that the music keeps its time, but never played.
    const keep = Math.ceil((kSoundHighSeconds + sound.ahead) * rate);
    while (count > 0) {
      const n = Math.min(count, kMostPullSamples);
      const from = program._PageSoundPull(n) >> 1;
      count -= n;
      sound.pulled += n;
      if (count + n > keep + kMostPullSamples) continue;
      const samples = new Float32Array(n);
      const line = program.HEAP16;
      for (let i = 0; i < n; ++i) samples[i] = line[from + i] * kSampleScale;
      sound.handed += n;
      sound.output.post(samples);
    }
  }

  // ---- the page's figures, read by its benchmark and its test (window.kretox)
  const figures = {
    menuShownMs: null, runs: 0, module: null, exitCode: null, sound: null, soundLate: null, soundMostLate: null,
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
        // How the sound plays: 'worklet' or 'script', the context's state, and the
        // samples handed to it and not yet played (now, and the most since the line opened).
        soundOutput: sound.output ? sound.output.kind : null,
        soundState: sound.context ? sound.context.state : null,
        soundHanded: sound.handed,
        soundLate: figures.soundLate,
        soundMostLate: figures.soundMostLate,
        lastKey: program ? program._PageLastKey() : null,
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
    // The picture the canvas is given, at the PC's resolution, as RGBA bytes.
    picture() {
      if (!run || !run.ready) return null;
      const program = run.program;
      const width = program._PagePictureWidth(), height = program._PagePictureHeight();
      return { width, height, rgba: base64(program.HEAPU8.subarray(program._PagePicture(),
                                                                   program._PagePicture() + width * height * 4)) };
    },
    running() { return Boolean(run && run.ready && !run.ended); },
  };

  // ---- start
  // The program's script runs after this one (both deferred), and may come after the
  // program is compiled: the first run waits for both.
  const scriptsRun = new Promise((resolve) => addEventListener('DOMContentLoaded', resolve, { once: true }));
  // No menu will come: what to press and the controls go with the progress bar.
  const cannotLoad = (why) => {
    loadFailed = true;
    loading.classList.add('failed');
    document.body.classList.add('failed');
    showMessage(why);
  };
  if (!compiled) {
    cannotLoad('This browser cannot run the intro: it needs WebAssembly, which is missing or turned off here.');
  } else {
    Promise.all([compiled, scriptsRun]).then(() => startRun(null),
                                             (error) => cannotLoad('The program cannot be loaded: ' + error));
  }
  requestAnimationFrame(onAnimationFrame);
})();
