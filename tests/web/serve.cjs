// What the browser tests share: the page server (python3's http.server on 127.0.0.1 at a free port) and the
// flags Debian's headless Chromium runs with, for the page test and the figures.
const { spawn } = require('child_process');
const net = require('net');

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Serves dir on the port once it answers; the server process, to kill when done.
async function serve(dir, port) {
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir],
                       { stdio: 'ignore' });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) return server;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  server.kill();
  throw new Error('the page server did not start');
}

// WebGL 2 through SwiftShader (no GPU is needed). As root (CI, a chroot) Chromium starts only without its
// sandbox; a chroot's /dev/shm may be small or missing, so its shared memory goes to /tmp.
const chromiumArgs = ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

module.exports = { chromiumArgs, freePort, serve };
