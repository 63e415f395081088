mergeInto(LibraryManager.library, {
  // The runtime helpers that SDL's browser audio calls from its inline
  // JavaScript; nothing in the compiled code names them, so they are asked
  // for here.
  vsk_sdl_audio_helpers__deps: ['$dynCall', '$autoResumeAudioContext'],
  vsk_sdl_audio_helpers: function () {},

#if ASYNCIFY
  // The program's stack is unwound into memory while the page sleeps and
  // rewound when the timer fires.
  vsk_page_sleep__deps: ['$safeSetTimeout'],
  vsk_page_sleep: function (ms) {
    Asyncify.handleSleep((wakeUp) => safeSetTimeout(wakeUp, ms));
  },
  vsk_page_entry: function (entry) {},
#else
  // The browser suspends the program in this call until the promise is kept
  // (the import is wrapped as suspending before the module is made).
  vsk_page_sleep: function (ms) {
    return new Promise((wake) => setTimeout(wake, ms));
  },
  vsk_page_sleep__postset: '_vsk_page_sleep = new WebAssembly.Suspending(_vsk_page_sleep);',
  // A program that may be suspended must be entered through a promising
  // call: main is entered so, and the program ends when its promise does.
  // Meanwhile the runtime stays alive, as it does over an unwound sleep.
  vsk_page_entry__deps: ['$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  vsk_page_entry: function (entry) {
    Module['_main'] = function (argc, argv) {
      runtimeKeepalivePush();
      WebAssembly.promising(wasmTable.get(entry))(argc, argv).then((code) => {
        runtimeKeepalivePop();
        exit(code);
      }, (e) => {
        runtimeKeepalivePop();
        if (e instanceof ExitStatus) exit(e.status);
        else if (!ABORT) abort(e);
      }).catch((e) => {
        // exit() and abort() end the program by throwing.
        if (!(e instanceof ExitStatus) && !ABORT) throw e;
      });
      // Ends the synchronous part of the start without ending the program.
      throw 'unwind';
    };
  },
#endif
});
