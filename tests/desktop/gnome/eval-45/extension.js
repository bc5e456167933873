// The shell answers org.gnome.Shell.Eval only in its unsafe mode: the
// tests read the top bar through it and click with the shell's own pointer.
// GNOME Shell 45 and later load extensions as modules.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class EvalExtension extends Extension {
    enable() {
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
    }
}
