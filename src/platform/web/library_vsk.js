// The runtime helpers that SDL's browser audio calls from its inline
// JavaScript; nothing in the compiled code names them, so they are asked
// for here.
mergeInto(LibraryManager.library, {
  vsk_sdl_audio_helpers__deps: ['$dynCall', '$autoResumeAudioContext'],
  vsk_sdl_audio_helpers: function () {},
});
