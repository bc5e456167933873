// The shell answers org.gnome.Shell.Eval only in its unsafe mode: the
// tests read the top bar through it and click with the shell's own pointer.
class Extension {
    enable() {
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
    }
}

function init() {
    return new Extension();
}
