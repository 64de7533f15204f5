// What every bench page tells the bench's server, with the time it
// happened (milliseconds since the epoch, to the microsecond where the
// engine allows): its title (when its script first runs), whether it is
// shown at load and after each change, and the first animation frame
// after it has been shown again, the frame a tab switch waits for.
function benchSend(page, event, extra) {
  var t = performance.timeOrigin + performance.now();
  fetch('/report?event=' + event + '&page=' + page + '&t=' + t.toFixed(3) + (extra || ''),
        {cache: 'no-store'}).catch(function () {});
}

function benchReport(page) {
  function send(event, extra) { benchSend(page, event, extra); }
  send('title');
  addEventListener('load', function () { send('loaded', '&state=' + document.visibilityState); });
  document.addEventListener('visibilitychange', function () {
    send('state', '&state=' + document.visibilityState);
    if (document.visibilityState === 'visible') requestAnimationFrame(function () { send('frame'); });
  });
}
