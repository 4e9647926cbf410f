// The fixture of the journal's tests: the state directory in the scratch
// directory, the journals it holds, keys through the key reader and the
// dispatcher as the main loop runs them, and what a SIGKILL leaves.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "buffer/ProgramState.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "input/KeyReader.h"
#include "platform/Files.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

class JournalTest : public EditorTest {
public:
    std::string StateDir() const { return dir + "/.state/wyn"; }

    std::vector<std::string> Journals() const {
        std::vector<std::string> out;
        DIR* d = opendir(StateDir().c_str());
        if (d == nullptr) return out;
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".wj") == 0) out.push_back(n);
        }
        closedir(d);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string JournalBytes(const std::string& name) const {
        return ReadFile(StateDir() + "/" + name);
    }

    // Keys through the key reader and the dispatcher, each command finished
    // as the main loop does, then what the key reader does before it waits.
    void Keys(const std::vector<KeyCode>& keys) {
        platform.PushKeys(keys);
        while (platform.KeyWaiting() && !Prog.Hangup) {
            KeyCode key = ReadKeyCode();
            Dispatch(key);
        }
        JournalWrite();
    }
    // The same for keys in the key notation ("<Down><End>").
    void Keys(std::string_view notation) { Keys(KeysOf(notation)); }
    // Each key of the notation on its own, the editor waiting for the next:
    // a record per changing command.
    void KeysOneByOne(std::string_view notation) {
        for (KeyCode key : KeysOf(notation)) Keys(std::vector<KeyCode>{key});
    }
    // Text typed ahead, as one burst.
    void Typed(const std::string& text) {
        std::vector<KeyCode> keys;
        for (unsigned char c : text) keys.push_back(c);
        Keys(keys);
    }

    // What a SIGKILL leaves: the journal files, no process holding them.
    void Kill() {
        ReleaseJournals();
        ResetState();
    }

    void Open(const std::string& name) { LoadFileIntoWindow(name); }

    // EachCommandIsOneRecordAndReplaysToTheText's work on a text after `prefix`.
    void EachCommandIsOneRecord(const std::string& prefix);
};
