// Drives the whole editor with random key codes over three windows holding
// real files in a scratch directory. After every key the texts must keep their
// invariants; every frame must pass the output whitelist; every 100 keys the
// picture built from the incremental frames must equal a repaint from scratch;
// and no file outside the scratch directory may be written.
//
// The three files are texts of the shared fixtures (see FixtureTexts.h).
//
//   wyn_soak [--keys N] [--seed S]
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FixtureTexts.h"
#include "FuzzSupport.h"
#include "TempDir.h"
#include "VtScreen.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "platform/Files.h"
#include "platform/KeyCodes.h"
#include "platform/Presenter.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "shell/Dispatch.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

// NextKey picks an entry at random, so a key listed twice, such as KeyPgUp or KeyHome, comes up
// twice as often. The plain numbers at the end are sent as key codes just as they stand. Entries
// are 16 bits wide: a constant key code above 65535 does not compile inside these braces.
const uint16_t CommandKeys[] = {KeyLeft,
                                KeyRight,
                                KeyUp,
                                KeyDown,
                                KeyHome,
                                KeyEnd,
                                KeyPgUp,
                                KeyPgDn,
                                KeyCtrlLeft,
                                KeyCtrlRight,
                                KeyCtrlHome,
                                KeyCtrlEnd,
                                KeyCtrlPgUp,
                                KeyCtrlPgDn,
                                KeyCtrlEnter,
                                KeyTab,
                                KeyShiftTab,
                                KeyIns,
                                KeyDel,
                                KeyBackspace,
                                KeyAltW,
                                KeyAltY,
                                KeyAltC,
                                KeyAltJ,
                                KeyAltF,
                                KeyAltT,
                                KeyF5,
                                KeyShiftF5,
                                KeyF6,
                                KeyShiftF6,
                                KeyF7,
                                KeyShiftF7,
                                KeyF8,
                                KeyF4,
                                KeyShiftF4,
                                KeyAltR,
                                KeyAltS,
                                KeyAltG,
                                KeyAltM,
                                KeyF2,
                                KeyAltU,
                                KeyAltO,
                                KeyAltBackspace,
                                KeyAltL,
                                KeyShiftF2,
                                KeyF3,
                                KeyShiftF3,
                                KeyAltN,
                                KeyF10,
                                KeyShiftF8,
                                KeyAltP,
                                KeyAltE,
                                KeyAlt1,
                                KeyAlt2,
                                KeyAlt3,
                                KeyAlt4,
                                KeyAlt5,
                                KeyAlt6,
                                KeyAlt7,
                                KeyAlt8,
                                KeyAlt9,
                                KeyAlt0,
                                KeyAltD,
                                KeyF9,
                                KeyShiftF9,
                                KeyAltA,
                                KeyAltX,
                                KeyShiftF1,
                                KeyShiftF10,
                                KeyAltZ,
                                KeyF1,
                                KeyAltI,
                                KeyPgUp,
                                KeyPgDn,
                                KeyUp,
                                KeyDown,
                                KeyHome,
                                KeyEnd,
                                0,
                                13,
                                26,
                                9,
                                255,
                                127,
                                200};

const char TypedAlphabet[] = "abcdexyz ABCN.,;:()[]{}<>*?-_0123456789";

// Feeds the editor random input and follows its output on a model terminal. File writes go to the
// real file system, but only below root. Keys, pastes and timeouts are all drawn from rng, so one
// more or one less draw anywhere changes everything that follows for the same seed.
class SoakPlatform : public MemoryPlatform {
public:
    std::mt19937_64 rng;
    uint64_t keysLeft = 0;
    // Counts keys and pastes but not timeouts; the main loop times its picture comparisons by it.
    uint64_t keysDelivered = 0;
    std::string root;  // the scratch directory, with a final "/"
    // What the presenter has sent so far. It is kept from frame to frame together with vt, which
    // is fed the same output, so the two must never be reset separately.
    ShownScreen shown;
    VtScreen vt{ScreenCols, ScreenRows};
    TerminalCaps caps;
    uint64_t frames = 0, bytesOut = 0, outsideWrites = 0;
    std::vector<std::string> outsideNames;  // the first few refused names, for the report
    // Holds the first failure; once it is not empty the main loop stops.
    std::string failure;

    // Relative names count from the current directory, as the file system takes them.
    bool Inside(const std::string& path) const {
        const std::string full =
            !path.empty() && path[0] == '/' ? path : FsCurrentDir() + "/" + path;
        // The final "/" of root matters: without it a root of /tmp/a would also accept /tmp/ab/x.
        // A path with "/../" in it is refused even where it would lead back inside, because the
        // names are compared as text and not resolved.
        return full.compare(0, root.size(), root) == 0 && full.find("/../") == std::string::npos;
    }
    void Refuse(const std::string& path) {
        ++outsideWrites;
        if (outsideNames.size() < 5) outsideNames.push_back(path);
    }

    void Present(const ScreenFrame& f) override {
        // The base class has to see the frame too: SameAsRepaint later reads frame, frameCol,
        // frameRow and frameCursorMode from it.
        MemoryPlatform::Present(f);
        std::string out;
        PresentFrame(shown, f.cells, f.cursorCol, f.cursorRow, f.cursorMode, caps, out);
        ++frames;
        bytesOut += out.size();
        if (!vt.Feed(out) && failure.empty())
            failure = "frame outside the whitelist: " + vt.violation;
    }

    // Pretends that more typing is waiting on about one call in four, until the keys run out. Each
    // call made while keys are left takes a number from rng, so calling it more or less often
    // changes the keys that come after.
    bool KeyWaiting() override { return keysLeft > 0 && rng() % 4 == 0; }

    uint16_t NextKey() {
        // The limits add up: 38 in 100 are typed characters, 6 Enter, 5 Esc, 3 letters that can
        // answer a prompt, and the other 48 come from CommandKeys. For example, 50 passes the
        // first three tests and gives one of "yYnNsSeE".
        uint64_t r = rng() % 100;
        // The - 1 leaves out the string's closing zero, which would otherwise be typed as a
        // character.
        if (r < 38) return static_cast<uint8_t>(TypedAlphabet[rng() % (sizeof TypedAlphabet - 1)]);
        if (r < 44) return KeyEnter;
        if (r < 49) return KeyEsc;
        if (r < 52) return static_cast<uint16_t>("yYnNsSeE"[rng() % 8]);
        return CommandKeys[rng() % (sizeof CommandKeys / sizeof CommandKeys[0])];
    }

    InputEvent ReadInput(int) override {
        // Every call after the last key answers Hangup, so a command still reading input in the
        // middle of a prompt gets an answer too.
        if (keysLeft == 0) return {InputKind::Hangup, 0};
        // The clock runs a few seconds per key, so timed saves come due.
        clock.second = static_cast<uint16_t>(clock.second + 7);
        // The carry runs up to the hour: 23:59:58 plus 7 seconds gives 65, so the second becomes
        // 5, the minute goes from 60 to 0 and the hour from 24 to 0.
        if (clock.second >= 60) {
            clock.second = static_cast<uint16_t>(clock.second - 60);
            if (++clock.minute == 60) {
                clock.minute = 0;
                clock.hour = static_cast<uint16_t>((clock.hour + 1) % 24);
            }
        }
        // A timeout moves the clock but uses up no key, as it returns before keysLeft is lowered.
        if (rng() % 200 == 0) return {InputKind::Timeout, 0};
        --keysLeft;
        ++keysDelivered;
        // A paste counts as one key. The event itself carries no text, so pasteRead must be filled
        // before returning; the text has a line break and a control byte in it.
        if (rng() % 500 == 0) {
            pasteRead = "pasted line\r\n  second \x01 line";
            return {InputKind::Paste, 0};
        }
        return {InputKind::Key, NextKey()};
    }

    int WriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                        const std::string& backupPath) override {
        // Both names must lie inside before anything is written. An empty backupPath is not
        // tested, and a refusal records path even when the backup name was the one outside.
        if (!Inside(path) || (!backupPath.empty() && !Inside(backupPath))) {
            Refuse(path);
            return 5;
        }
        return FsWriteFileSafely(path, data, len, backupPath);
    }
    int WriteSourceSafely(const std::string& path, SaveSource& source,
                          const std::string& backupPath) override {
        // The same test as in WriteFileSafely, made before source is handed on.
        if (!Inside(path) || (!backupPath.empty() && !Inside(backupPath))) {
            Refuse(path);
            return 5;
        }
        return FsWriteSourceSafely(path, source, backupPath);
    }
    int WritePrivateFileSafely(const std::string& path, const uint8_t* data, size_t len) override {
        if (!Inside(path)) {
            Refuse(path);
            return 5;
        }
        return FsWriteFileSafely(path, data, len, "", true);
    }
    int CreateNewFile(const std::string& path, const uint8_t* data, size_t len) override {
        if (!Inside(path)) {
            Refuse(path);
            return 5;
        }
        return FsCreateNewFile(path, data, len);
    }
    // Printing goes through the real printer job functions, not through Inside; main sets
    // WYN_PRINTER to a file in the scratch directory for them.
    int PrinterBegin() override { return PrinterJobBegin(); }
    int PrinterWrite(const uint8_t* data, size_t len, size_t& sent) override {
        return PrinterJobWrite(data, len, sent);
    }
    int PrinterEnd() override { return PrinterJobEnd(); }
    // The second string is dropped, so random text typed as a command is never passed on; main
    // sets COMSPEC to /bin/true as the program.
    int RunShell(const std::string& program, const std::string&) override {
        return SpawnAndWait(program);
    }
};

void WriteWhole(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Draws the last frame again for a ShownScreen that has sent nothing yet, and compares each cell
// with vt, which was built up from the successive frames. A cell the incremental output forgot to
// update shows up here. The same caps are used, so the two pictures can differ only through what
// was sent.
bool SameAsRepaint(const SoakPlatform& p) {
    ShownScreen fresh;
    std::string full;
    PresentFrame(fresh, p.frame.data(), p.frameCol, p.frameRow, p.frameCursorMode, p.caps, full);
    VtScreen repaint(ScreenCols, ScreenRows);
    if (!repaint.Feed(full)) return false;
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenCols; ++c)
            if (!(p.vt.At(c, r) == repaint.At(c, r))) return false;
    return true;
}

}  // namespace

// Returns 0 after a clean run, 1 when a check recorded a failure or the scratch directory could
// not be removed, and 2 when the setup failed. A broken text invariant does not get this far,
// because FUZZ_CHECK aborts the process.
int main(int argc, char** argv) {
    uint64_t keys = 100000, seed = 1;
    // Options are read in pairs: a last option without a value is ignored, and so is a pair with
    // an unknown name.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--keys") == 0) keys = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const std::string scratch = MakeScratchDir("wyn-soak-");
    // The run works from inside the scratch directory, so that relative names made of random keys
    // land there and pass Inside.
    if (scratch.empty() || chdir(scratch.c_str()) != 0) return 2;
    SoakPlatform platform;
    platform.rng.seed(seed);
    platform.keysLeft = keys;
    platform.root = scratch + "/";
    platform.env["COMSPEC"] = "/bin/true";
    // Journals of unsaved changes stay in the scratch directory too.
    platform.env["XDG_STATE_HOME"] = scratch + "/.state";
    // These go into the environment of the process itself, while platform.env is a map of the
    // platform's own.
    setenv("HOME", scratch.c_str(), 1);
    setenv("WYN_PRINTER", (platform.root + "printer.out").c_str(), 1);

    // The order ties files to windows: Startup gets the first name, and window w takes names[w -
    // 1], so window 2 loads README.DOC. There must be at least as many names as windows.
    const char* names[] = {"DOSMES.ASM", "README.DOC", "FASTOPEN.TXT"};
    for (const char* name : names) {
        const std::string bytes = ReadFixture(name);
        if (bytes.empty()) return 2;
        WriteWhole(platform.root + name, bytes);
    }

    // The platform must be in place before Startup, with its keys, root and environment already
    // set.
    InstallPlatform(&platform);
    Startup(names[0]);
    for (int w = 2; w <= Windows.windowCount; ++w) {
        Windows.currentWindow = static_cast<uint8_t>(w);
        LoadFileIntoWindow(platform.root + names[w - 1]);
    }
    Windows.currentWindow = 1;

    auto started = std::chrono::steady_clock::now();
    uint64_t nextCompare = 100;
    while (!Prog.Hangup && platform.failure.empty()) {
        // Skips the redraw while input seems to wait or a macro plays, so one frame may cover the
        // changes of several keys.
        if (!KeyWaiting() && Macros.PlayDepth == 0) RefreshDisplay();
        KeyCode key = ReadKeyCode();
        Dispatch(key);
        CheckTextInvariants();
        // One Dispatch can read several keys, at a prompt for instance, so the count may jump from
        // 99 to 103 and an equality test would miss the mark.
        if (platform.keysDelivered >= nextCompare) {
            nextCompare += 100;
            // Flushed first, since the comparison looks at the last frame presented and not at the
            // editor's screen buffer.
            FlushScreen();
            if (!SameAsRepaint(platform))
                platform.failure = "incremental picture differs from a repaint";
            // Keep the printer file small over a long run.
            if (platform.frames % 64 == 0) truncate((platform.root + "printer.out").c_str(), 0);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "soak seed %llu: %llu keys, %llu frames, %llu bytes out, %.1f s, %llu refused writes outside the scratch directory\n",
        static_cast<unsigned long long>(seed),
        static_cast<unsigned long long>(platform.keysDelivered),
        static_cast<unsigned long long>(platform.frames),
        static_cast<unsigned long long>(platform.bytesOut), seconds,
        static_cast<unsigned long long>(platform.outsideWrites));
    // Lists at most five names, though the count above covers all refusals; refusals do not change
    // the exit code.
    for (const std::string& name : platform.outsideNames)
        std::printf("  refused: %s\n", name.c_str());
    // The platform is a local of main, so it is uninstalled before it goes out of scope.
    InstallPlatform(nullptr);
    // Leaves the scratch directory before removing it, so the process is not standing in the tree
    // it deletes.
    if (chdir(TempDir().c_str()) != 0 || !RemoveTree(scratch)) {
        std::fprintf(stderr, "cannot remove %s\n", scratch.c_str());
        return 1;
    }
    if (!platform.failure.empty()) {
        std::printf("FAILED: %s\n", platform.failure.c_str());
        return 1;
    }
    return 0;
}
