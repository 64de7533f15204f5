// The frame-rate pages' scene: 2,000 sprites of 32 × 32 pixels moving
// over a 960 × 600 canvas and bouncing off its edges, all drawn from one
// texture that the page paints itself, as a small game's sprite sheet.
var SPRITES = 2000, SIZE = 32, WIDTH = 960, HEIGHT = 600;
var WARM_UP_MS = 2000, COUNT_MS = 10000;

// The texture: a shaded ball with a ring and a highlight, on a canvas
// that is never shown.
function spriteTexture() {
  var canvas = document.createElement('canvas');
  canvas.width = canvas.height = SIZE;
  var ctx = canvas.getContext('2d');
  var ball = ctx.createRadialGradient(12, 11, 2, 16, 16, 15);
  ball.addColorStop(0, '#fff7c0');
  ball.addColorStop(0.4, '#f0a030');
  ball.addColorStop(1, '#803010');
  ctx.fillStyle = ball;
  ctx.beginPath();
  ctx.arc(16, 16, 15, 0, 2 * Math.PI);
  ctx.fill();
  ctx.strokeStyle = 'rgba(40, 20, 80, 0.8)';
  ctx.lineWidth = 2;
  ctx.beginPath();
  ctx.arc(16, 16, 10, 0, 2 * Math.PI);
  ctx.stroke();
  return canvas;
}

// Positions and speeds (pixels a frame) from a fixed seed, so every
// program draws the same scene.
function makeSprites() {
  var seed = 12345, sprites = [];
  function random() { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; }
  for (var i = 0; i < SPRITES; ++i) {
    sprites.push({x: random() * (WIDTH - SIZE), y: random() * (HEIGHT - SIZE),
                  dx: (random() - 0.5) * 8, dy: (random() - 0.5) * 8});
  }
  return sprites;
}

function moveSprites(sprites) {
  for (var i = 0; i < sprites.length; ++i) {
    var s = sprites[i];
    s.x += s.dx;
    s.y += s.dy;
    if (s.x < 0 || s.x > WIDTH - SIZE) { s.dx = -s.dx; s.x = Math.max(0, Math.min(WIDTH - SIZE, s.x)); }
    if (s.y < 0 || s.y > HEIGHT - SIZE) { s.dy = -s.dy; s.y = Math.max(0, Math.min(HEIGHT - SIZE, s.y)); }
  }
}

// Runs draw() on every animation frame; from the first frame after the
// warm-up, counts the frames of the next ten seconds and reports them as
// frames a second, with the page's viewport, so a canvas cut off by a
// small window shows.
function countFrames(page, draw) {
  var first = null, countFrom = null, counted = 0;
  function frame(now) {
    draw();
    if (first === null) first = now;
    if (countFrom === null && now - first >= WARM_UP_MS) countFrom = now;
    else if (countFrom !== null) ++counted;
    if (countFrom !== null && now - countFrom >= COUNT_MS) {
      var fps = counted * 1000 / (now - countFrom);
      benchSend(page, 'fps', '&fps=' + fps.toFixed(2) + '&viewport=' + innerWidth + 'x' + innerHeight);
      return;
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}
