// What a changed option does at once: the format of new files.
#include "shell/OptionsMenu.h"

#include <string>

#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Load.h"
#include "platform/Platform.h"
#include "setup/Options.h"

namespace {

bool SameFormat(const FileFormat& a, const FileFormat& b) {
    return a.linuxLines == b.linuxLines && a.utf8 == b.utf8 && a.byteOrderMark == b.byteOrderMark &&
           a.endedWithEndByte == b.endedWithEndByte && a.endedWithLineEnd == b.endedWithLineEnd;
}

}  // namespace

void ApplyOptions() {
    const FileFormat before = Windows.newFileFormat;
    const std::string setting =
        OptionIs(Opt("new-files", "linux")) ? "linux" : Plat().GetEnv("WYN_NEWFILE");
    Windows.newFileFormat = NewFileFormat(Loading.keepBytes ? "" : setting);
    // A window whose file is not on disk yet becomes what new files are now.
    for (int i = 1; i <= MaxWindows; ++i) {
        VaviWindow& w = Windows.windows[i];
        if (!w.diskStamp.exists && SameFormat(w.format, before)) w.format = Windows.newFileFormat;
    }
}
