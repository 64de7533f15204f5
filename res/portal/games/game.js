// Shared by the demo games: keyboard state, short sound effects and the
// frame loop.
var Game = (function () {
  var audio = null;
  var keys = {};

  window.addEventListener("keydown", function (e) {
    keys[e.key] = true;
    if (e.key.indexOf("Arrow") === 0 || e.key === " ") e.preventDefault();
  });
  window.addEventListener("keyup", function (e) { keys[e.key] = false; });

  // A short tone; the sound starts after the first key press, as browsers
  // allow.
  function beep(frequency, seconds, type) {
    try {
      if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
      var osc = audio.createOscillator();
      var gain = audio.createGain();
      osc.type = type || "square";
      osc.frequency.value = frequency;
      gain.gain.setValueAtTime(0.08, audio.currentTime);
      gain.gain.exponentialRampToValueAtTime(0.0001, audio.currentTime + seconds);
      osc.connect(gain).connect(audio.destination);
      osc.start();
      osc.stop(audio.currentTime + seconds);
    } catch (e) {
      // No sound device: the game plays on silently.
    }
  }

  function loop(step) {
    var last = performance.now();
    function frame(now) {
      step(Math.min((now - last) / 1000, 0.05));
      last = now;
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  }

  function status(text) { document.querySelector(".status").textContent = text; }

  return { keys: keys, beep: beep, loop: loop, status: status };
})();
