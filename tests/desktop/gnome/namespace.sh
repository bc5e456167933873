# The GNOME Shell tests' namespace: the shell runs as an unprivileged user
# (it will not run as root) in a mount, network and process namespace of the
# test's own: its Xwayland takes display :0, so /tmp/.X11-unix and the
# abstract sockets are the test's; /run/systemd/seats is hidden, so the
# shell takes a seat of its own; when the test ends, whatever it started
# ends with it.
#   gnome_stage SCRIPT <tockmar> <source dir> ARGS...: as root, enters the
#     namespace and runs the script there (SCRIPT relative to the source
#     dir) as that user, with its own copies of the program and the tests;
#     returns in the script's own session stage.
TEST_USER=nobody

skip() {
    echo "skipped: $*"
    exit 77
}

gnome_stage() {
    local script=$1 tockmar=$2 source_dir=$3
    shift 3
    case "${TOCKMAR_GNOME_STAGE:-}" in
    "")
        [ "$(id -u)" = 0 ] || skip "needs root for a namespace of its own"
        unshare --mount --net --pid --fork true 2>/dev/null || skip "this machine gives no namespace of its own"
        command -v gnome-shell >/dev/null || skip "gnome-shell is not installed"
        command -v Xwayland >/dev/null || skip "Xwayland is not installed"
        exec unshare --mount --net --pid --fork --kill-child --mount-proc \
            env TOCKMAR_GNOME_STAGE=namespace bash "$source_dir/$script" "$tockmar" "$source_dir" "$@"
        ;;
    namespace)
        mount --make-rprivate /
        # The user may not reach the build tree: it gets copies of its own,
        # made before the private /tmp hides a tree that is under /tmp.
        local staged
        staged=$(mktemp -d /var/tmp/tockmar-gnome.XXXXXX)
        mkdir -p "$staged/src/countdown" "$staged/tests"
        cp "$tockmar" "$staged/tockmar"
        cp -r "$source_dir/tests/desktop" "$source_dir/tests/support" "$source_dir/tests/alsa" "$staged/tests/"
        cp "$source_dir/src/countdown/contract.h" "$staged/src/countdown/"
        mount -t tmpfs -o mode=1777 tmpfs /tmp
        mkdir -m 1777 /tmp/.X11-unix
        if [ -d /run/systemd/seats ]; then mount -t tmpfs -o mode=755 tmpfs /run/systemd/seats; fi
        local copy=/tmp/tockmar-gnome
        cp -r "$staged" "$copy"
        rm -rf "$staged"
        chmod -R a+rX "$copy"
        local passed=() name
        for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
            [ -z "${!name:-}" ] || passed+=("$name=${!name}")
        done
        exec runuser -u "$TEST_USER" -- env -i PATH="$PATH" LANG=C.UTF-8 "${passed[@]}" TOCKMAR_GNOME_STAGE=session \
            bash "$copy/$script" "$copy/tockmar" "$copy" "$@"
        ;;
    session) ;;
    *)
        echo "unknown stage $TOCKMAR_GNOME_STAGE" >&2
        exit 1
        ;;
    esac
}
