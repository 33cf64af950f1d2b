// What the program asks of the page. The page itself (platform/web/page.js) keeps the keys,
// the sound, the storage and the buttons; these functions only hand over to it.
mergeInto(LibraryManager.library, {
  // The 640 x 200 frame as RGBA bytes.
  qd_show_frame: function (rgba) {
    Module.qd.showFrame(HEAPU8.subarray(rgba, rgba + 640 * 200 * 4));
  },

  // The next key event the page has, or -1 when there is none: the modifiers as bits (1 Ctrl,
  // 2 Alt, 4 Shift, 8 AltGr); its key name, physical key and character go to the buffers.
  // A pointer event comes next instead: -2, and qd_take_pointer gives it.
  qd_next_key: function (key, code, size, character) {
    const e = Module.qd.nextKey();
    if (!e) return -1;
    if (e.pointer) {
      Module.qd.pointer = e.pointer;
      return -2;
    }
    stringToUTF8(e.key, key, size);
    stringToUTF8(e.code, code, size);
    HEAPU32[character >> 2] = e.character;
    return e.mods;
  },

  // The pointer event qd_next_key announced: kind, button, x, y, second click and held left
  // button, six numbers.
  qd_take_pointer: function (values) {
    const p = Module.qd.takePointer();
    for (let i = 0; i < 6; ++i) HEAP32[(values >> 2) + i] = p[i];
  },

  // Resolves when a key event is waiting, or after timeoutMs (never when it is negative). A
  // request of the page's buttons also ends the wait. Returns 1 when a key is waiting.
  qd_wait_for_key: function (timeoutMs) {
    return Asyncify.handleAsync(() => Module.qd.waitForKey(timeoutMs));
  },

  // Returns and clears what the buttons asked for: 1 = the painting file for a download.
  qd_take_requests: function () {
    return Module.qd.takeRequests();
  },

  // The painting file a save would write now, and the painting's name ("" while it has none).
  qd_deliver_painting: function (bytes, length, name) {
    Module.qd.deliverPainting(HEAPU8.slice(bytes, bytes + length), UTF8ToString(name));
  },

  qd_queue_tone: function (frequency, soundSeconds, silentSeconds) {
    Module.qd.queueTone(frequency, soundSeconds, silentSeconds);
  },

  // Resolves when the tones queued so far have (all but) played.
  qd_wait_for_music: function () {
    return Asyncify.handleAsync(() => Module.qd.waitForMusic());
  },

  // fsync of a file or a folder. The folder lives in memory, where a write is complete at once;
  // what makes a file durable is qd_persist, which stores that one file. emscripten's own fsync
  // would copy this tab's whole folder over the storage, dropping what another tab has stored,
  // and never return when the storage is full.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    return 0;
  },

  // Copies one file of the program's directory into the browser's storage. Returns 0 once it is
  // there, or the length of a message that qd_take_message then gives.
  qd_persist: function (path) {
    const name = UTF8ToString(path);
    return Asyncify.handleAsync(() => Module.qd.persist(name));
  },

  // Resolves once the folder in memory is what the browser's storage holds.
  qd_refresh_folder: function (path) {
    const folder = UTF8ToString(path);
    return Asyncify.handleAsync(() => Module.qd.refreshFolder(folder));
  },

  qd_take_message: function (buffer, size) {
    stringToUTF8(Module.qd.takeMessage(), buffer, size);
  },

  qd_set_unsaved_work: function (unsaved) {
    Module.qd.setUnsavedWork(unsaved !== 0);
  },

  qd_set_title: function (title) {
    document.title = UTF8ToString(title);
  },

  qd_toggle_full_screen: function () {
    Module.qd.toggleFullScreen();
  },

  // The program has ended with this status: the page offers to start it again and resolves
  // when the user asks for that.
  qd_offer_restart: function (status) {
    return Asyncify.handleAsync(() => Module.qd.offerRestart(status));
  },

  // The recovery copy of unsaved work (page.js keeps it in the page's own database). Hands the
  // tab's copy over to be stored and returns at once: 0, or the length of a message saying why
  // the copy handed over before was not kept.
  qd_recovery_keep: function (name, bytes, length) {
    return Module.qd.recoveryKeep(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },

  qd_recovery_discard: function () {
    Module.qd.recoveryDiscard();
  },

  // Resolves with the number of copies left by tabs that are gone, each now held by this tab.
  qd_recovery_orphans: function () {
    return Asyncify.handleAsync(() => Module.qd.recoveryOrphans());
  },

  // A text of orphan index: 0 its id, 1 the painting's name, 2 when it was changed, 3 why it
  // cannot be used ("" when it can).
  qd_recovery_orphan_text: function (index, field, buffer, size) {
    const o = Module.qd.recoveryOrphan(index);
    const text = [o.id, o.name, o.changed, o.problem][field] || '';
    stringToUTF8(text, buffer, size);
    return new TextEncoder().encode(text).length;
  },

  // Copies the painting's bytes when the buffer is large enough; returns their number.
  qd_recovery_orphan_painting: function (index, buffer, size) {
    const painting = Module.qd.recoveryOrphan(index).painting;
    if (buffer && size >= painting.length) HEAPU8.set(painting, buffer);
    return painting.length;
  },

  qd_recovery_adopt: function (index) {
    Module.qd.recoveryAdopt(index);
  },

  qd_recovery_remove: function (index) {
    Module.qd.recoveryRemove(index);
  },

  qd_recovery_set_aside: function (index, buffer, size) {
    const where = Module.qd.recoverySetAside(index);
    stringToUTF8(where, buffer, size);
    return new TextEncoder().encode(where).length;
  },

  qd_recovery_release: function () {
    Module.qd.recoveryRelease();
  },
});
