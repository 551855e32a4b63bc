// The page's side of script.h, linked into kretox-intro.js. Each function hands over to
// the page's script (page.js), which gave its handlers to the program as Module.page.
mergeInto(LibraryManager.library, {
  // Suspends the program (Asyncify) until the page wakes it, once `instant` has come or for a key.
  page_idle: function (instant) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page']['idle'](instant, wakeUp);
    });
  },
  page_program_ended: function (exitCode) {
    Module['page']['ended'](exitCode);
  },
});
