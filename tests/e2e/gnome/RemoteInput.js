// Input and pictures for a GNOME Shell session of the end-to-end tests, over the session bus: a
// remote-desktop session of mutter's, kept open for as long as this runs, feeds pointer and
// keyboard events to the seat, and the shell's screenshot service takes pictures (it serves only
// known screenshot tools, so this takes the bus name of one).
//
// Reads one command a line on standard input and answers each with one line, "ok ..." or
// "error ...":
//   move DX DY              the pointer moved by so many pixels
//   button CODE 1|0         a Linux button code pressed or released
//   key KEYSYM 1|0          an X key symbol pressed or released
//   shot X Y W H PATH       a picture of the area written to PATH as PNG
//   overview                whether the shell's overview is shown: "ok 1" or "ok 0"
const {Gio, GLib} = imports.gi;

const bus = Gio.DBus.session;

function call(name, path, iface, method, parameters, replyType) {
  return bus.call_sync(name, path, iface, method, parameters,
      replyType ? new GLib.VariantType(replyType) : null, Gio.DBusCallFlags.NONE, 10000, null);
}

function ownName(name) {
  const loop = new GLib.MainLoop(null, false);
  let owned = false;
  Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE,
      () => { owned = true; loop.quit(); }, () => loop.quit());
  loop.run();
  return owned;
}

const kRemote = 'org.gnome.Mutter.RemoteDesktop';
const kSession = 'org.gnome.Mutter.RemoteDesktop.Session';
const kShell = 'org.gnome.Shell';

function startSession() {
  const [session] = call(kRemote, '/org/gnome/Mutter/RemoteDesktop', kRemote, 'CreateSession',
      null, '(o)').deep_unpack();
  call(kRemote, session, kSession, 'Start', null, null);
  return session;
}

function handle(session, words) {
  switch (words[0]) {
    case 'move':
      call(kRemote, session, kSession, 'NotifyPointerMotionRelative',
          new GLib.Variant('(dd)', [Number(words[1]), Number(words[2])]), null);
      return 'ok';
    case 'button':
      call(kRemote, session, kSession, 'NotifyPointerButton',
          new GLib.Variant('(ib)', [Number(words[1]), words[2] === '1']), null);
      return 'ok';
    case 'key':
      call(kRemote, session, kSession, 'NotifyKeyboardKeysym',
          new GLib.Variant('(ub)', [Number(words[1]), words[2] === '1']), null);
      return 'ok';
    case 'shot': {
      const [x, y, w, h] = words.slice(1, 5).map(Number);
      const [done] = call(kShell, '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
          'ScreenshotArea', new GLib.Variant('(iiiibs)', [x, y, w, h, false, words[5]]),
          '(bs)').deep_unpack();
      return done ? 'ok' : 'error no picture';
    }
    case 'overview': {
      const [value] = call(kShell, '/org/gnome/Shell', 'org.freedesktop.DBus.Properties', 'Get',
          new GLib.Variant('(ss)', [kShell, 'OverviewActive']), '(v)').deep_unpack();
      return value.deep_unpack() ? 'ok 1' : 'ok 0';
    }
    default:
      return 'error unknown command';
  }
}

const input = new Gio.DataInputStream({base_stream: new Gio.UnixInputStream({fd: 0})});
let session = null;
try {
  if (!ownName('org.gnome.Screenshot')) throw new Error('the screenshot name is taken');
  session = startSession();
  print('ready');
} catch (e) {
  print('error ' + e.message);
}
for (;;) {
  const [line] = input.read_line_utf8(null);
  if (line === null) break;
  let answer;
  try {
    answer = session ? handle(session, line.trim().split(' ')) : 'error no session';
  } catch (e) {
    answer = 'error ' + e.message.replace(/\n/g, ' ');
  }
  print(answer);
}
