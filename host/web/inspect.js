'use strict';
// The inspector beside the page's picture, loaded only when asked for (Inspect): the
// DAC's 256 entries as a grid of swatches, the ones loaded since the last picture
// marked, which part of the show (floor, sky, text) each colours; the pixel under the
// pointer with its index and colour; and holds that keep the floor's, the sky's or the
// text's colours where they are in this view while the others move. The view never
// changes the PC: it repaints the page's own copy of the picture from the frame's
// memory and the colours it shows. Time: pause, a step of one CRT frame, run.
(function () {
  const kGridSide = 16;
  const kSwatch = 18;
  const kEntries = 256;
  const kModeGraphics = 0x13;
  const kWidth = 320, kHeight = 200;
  const kComponentBits = 0x3F;

  let page = null;        // what page.js hands over (kretoxInspect)
  let panel = null, grid = null, gridContext = null, info = null, pointed = null, counters = null;
  let owners = null, ownerNames = null;
  let shown = null;       // the DAC as this view shows it, 768 bytes
  let previous = null;    // the frame's own DAC at the last picture
  let loaded = new Uint8Array(kEntries);   // 1 where the last picture's DAC changed the entry
  let heldDac = null;     // the colours the holds keep
  const holds = new Set();   // owner numbers held
  let focus = -1;         // the entry pointed at, in the grid or the picture
  let frameNumber = null, textPage = -1, swayPhase = -1;   // of the picture shown, as the show counts

  const widen = (component) => ((component & kComponentBits) << 2) | ((component & kComponentBits) >> 4);
  const hex = (dac, entry) => '#' + [0, 1, 2].map((k) => widen(dac[3 * entry + k]).toString(16).padStart(2, '0'))
    .join('');

  function build() {
    panel = document.createElement('div');
    panel.id = 'inspector';
    panel.innerHTML = '<div class="title">The DAC, live</div><div class="counters"></div>' +
      '<canvas width="' + kGridSide * kSwatch + '" height="' + kGridSide * kSwatch + '"' +
      ' aria-label="The 256 DAC entries"></canvas>' +
      '<div class="info" aria-live="polite">Point at an entry or at the picture.</div>' +
      '<div class="pointed"></div><div class="holds">Hold:</div>' +
      '<div class="time"><button type="button" data-do="pause">Pause</button>' +
      ' <button type="button" data-do="step">Step a frame</button>' +
      ' <button type="button" data-do="run">Run</button></div>' +
      '<div class="legend">Marked: loaded with the last picture. Outlined: the floor (red), the sky (blue),' +
      ' the text (green).</div>';
    grid = panel.querySelector('canvas');
    gridContext = grid.getContext('2d');
    info = panel.querySelector('.info');
    counters = panel.querySelector('.counters');
    pointed = panel.querySelector('.pointed');
    const program = page.program();
    owners = program ? new Uint8Array(program.HEAPU8.subarray(program._PagePaletteOwners(),
                                                             program._PagePaletteOwners() + kEntries)) : null;
    ownerNames = [];
    for (let owner = 0; program && owner < 4; ++owner) {
      ownerNames.push(program.UTF8ToString(program._PagePaletteOwnerName(owner)));
    }
    for (const button of panel.querySelectorAll('.time button')) {
      button.addEventListener('click', () => {
        button.blur();
        page.hold[button.dataset.do]();
      });
    }
    const holdBox = panel.querySelector('.holds');
    ownerNames.forEach((name, owner) => {
      if (!name) return;
      const label = document.createElement('label');
      label.innerHTML = '<input type="checkbox" value="' + owner + '"> ' + name;
      label.querySelector('input').addEventListener('change', (event) => hold(owner, event.target.checked));
      holdBox.appendChild(label);
    });
    const pick = (event) => {
      const box = grid.getBoundingClientRect();
      const column = Math.floor((event.clientX - box.left) / box.width * kGridSide);
      const row = Math.floor((event.clientY - box.top) / box.height * kGridSide);
      if (column >= 0 && column < kGridSide && row >= 0 && row < kGridSide) point(row * kGridSide + column, null);
    };
    grid.addEventListener('pointermove', pick);
    grid.addEventListener('pointerdown', pick);
    page.canvas.addEventListener('pointermove', pointAtPicture);
    document.body.appendChild(panel);
  }

  function ownerName(entry) {
    return owners && ownerNames[owners[entry]] ? ownerNames[owners[entry]] : 'none of the three';
  }

  function point(entry, where) {
    focus = entry;
    if (shown) {
      info.textContent = 'Entry ' + entry + ': ' + hex(shown, entry) + ', ' + ownerName(entry) +
        (loaded[entry] ? ', loaded with the last picture' : '');
    }
    pointed.textContent = where || '';
    drawGrid();
  }

  function pointAtPicture(event) {
    const program = page.program();
    if (!program || program._PagePictureMode() !== kModeGraphics || !shown) return;
    const box = page.canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) / box.width * kWidth);
    const y = Math.floor((event.clientY - box.top) / box.height * kHeight);
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    const entry = program.HEAPU8[program._PagePictureMemory() + y * kWidth + x];
    point(entry, 'Pixel (' + x + ', ' + y + '): index ' + entry + ', ' + hex(shown, entry) + ', ' + ownerName(entry));
  }

  function hold(owner, on) {
    if (on) holds.add(owner);
    else holds.delete(owner);
    if (!heldDac && shown) heldDac = new Uint8Array(shown);
    // What a hold keeps is the colours of the moment it began.
    if (on && shown) {
      for (let entry = 0; entry < kEntries; ++entry) {
        if (owners[entry] === owner) heldDac.set(shown.subarray(3 * entry, 3 * entry + 3), 3 * entry);
      }
    }
    page.repaint();
  }

  // Called by page.js with each new picture, before it is shown: the view's colours,
  // and the picture repainted with them while anything is held.
  function painted(program, sourceContext) {
    if (!panel || panel.hidden) return;
    const frameDac = program.HEAPU8.subarray(program._PagePictureDac(), program._PagePictureDac() + 3 * kEntries);
    if (program._PagePictureFrame() !== frameNumber) {
      frameNumber = program._PagePictureFrame();
      textPage = program._PageShownTextPage();
      swayPhase = program._PageShownSwayPhase();
      counters.textContent = 'CRT frame ' + frameNumber + (textPage >= 0 ? ', text page ' + textPage +
                                                           ', sway phase ' + swayPhase : '');
      for (let entry = 0; entry < kEntries; ++entry) {
        loaded[entry] = previous && [0, 1, 2].some((k) => previous[3 * entry + k] !== frameDac[3 * entry + k]) ? 1 : 0;
      }
      previous = new Uint8Array(frameDac);
    }
    shown = new Uint8Array(frameDac);
    for (let entry = 0; entry < kEntries && holds.size > 0; ++entry) {
      if (holds.has(owners[entry])) shown.set(heldDac.subarray(3 * entry, 3 * entry + 3), 3 * entry);
    }
    if (holds.size > 0 && program._PagePictureMode() === kModeGraphics) {
      const picture = sourceContext.getImageData(0, 0, kWidth, kHeight);
      const at = program._PagePictureMemory();
      const memory = program.HEAPU8.subarray(at, at + kWidth * kHeight);
      const colours = new Uint32Array(kEntries);
      for (let entry = 0; entry < kEntries; ++entry) {
        colours[entry] = 0xFF000000 | widen(shown[3 * entry + 2]) << 16 | widen(shown[3 * entry + 1]) << 8 |
                         widen(shown[3 * entry]);
      }
      const pixels = new Uint32Array(picture.data.buffer);
      for (let i = 0; i < memory.length; ++i) pixels[i] = colours[memory[i]];
      sourceContext.putImageData(picture, 0, 0);
    }
    drawGrid();
  }

  const kOwnerOutlines = ['', '#f33', '#39f', '#3c3'];

  function drawGrid() {
    if (!shown) return;
    for (let entry = 0; entry < kEntries; ++entry) {
      const x = (entry % kGridSide) * kSwatch, y = Math.floor(entry / kGridSide) * kSwatch;
      gridContext.fillStyle = hex(shown, entry);
      gridContext.fillRect(x, y, kSwatch, kSwatch);
      const outline = owners ? kOwnerOutlines[owners[entry]] : '';
      if (outline) {
        gridContext.strokeStyle = outline;
        gridContext.lineWidth = 1;
        gridContext.strokeRect(x + 0.5, y + 0.5, kSwatch - 1, kSwatch - 1);
      }
      if (loaded[entry]) {
        gridContext.fillStyle = '#fff';
        gridContext.fillRect(x + kSwatch - 5, y + 1, 4, 4);
      }
      if (entry === focus) {
        gridContext.strokeStyle = '#fff';
        gridContext.lineWidth = 2;
        gridContext.strokeRect(x + 1, y + 1, kSwatch - 2, kSwatch - 2);
      }
    }
  }

  window.kretoxInspector = {
    // Shows or hides the panel; `given` is page.js's side (canvas, program, repaint).
    toggle(given) {
      page = given;
      if (!panel) build();
      else panel.hidden = !panel.hidden;
      document.body.classList.toggle('inspecting', !panel.hidden);
      page.repaint();
      return !panel.hidden;
    },
    painted,
    // For the page's tests: what the view shows.
    state() {
      return {
        frame: frameNumber, textPage, swayPhase, focus, paused: page ? page.hold.paused() : false,
        info: info ? info.textContent : '', pointed: pointed ? pointed.textContent : '',
        dac: shown ? Array.from(shown) : null, loaded: Array.from(loaded), owners: owners ? Array.from(owners) : null,
        names: ownerNames,
      };
    },
  };
})();
