// Runs inside vimo.js, before the game: the data folder kept in IndexedDB, the browser's back as the
// phone's back key, and sound that the browser only lets start from a player's gesture.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function vimoMountData() {
  // The saved progress is read back from IndexedDB before the game opens its settings.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vimo-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vimo: the saved progress could not be read (' + err + ')');
    removeRunDependency('vimo-data');
  });
});

// Copies the data folder out to IndexedDB (the game calls it after each flush). Copies never overlap:
// a flush during one is copied by the next. Module.vimoSaves counts the copies finished.
Module['vimoSaves'] = 0;
Module['vimoSaving'] = false;
(function () {
  var again = false;
  Module['vimoSaveData'] = function () {
    if (Module['vimoSaving']) {
      again = true;
      return;
    }
    Module['vimoSaving'] = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('vimo: the progress could not be saved (' + err + ')');
      Module['vimoSaving'] = false;
      Module['vimoSaves']++;
      if (again) {
        again = false;
        Module['vimoSaveData']();
      }
    });
  };
})();

// The browser's back (a phone's back button, a history back) is the game's back key; the page keeps one
// history entry of its own so that going back stays on the page.
Module['vimoTrapBack'] = function () {
  if (!window.history || !history.pushState) return;
  history.pushState({ vimo: true }, '');
  window.addEventListener('popstate', function () {
    Module['_vimo_web_back']();
    history.pushState({ vimo: true }, '');
  });
};

// Web Audio starts suspended until the player touches the page.
(function () {
  function wake() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
    window.addEventListener(name, wake, true);
  });
})();
