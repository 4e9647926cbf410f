// Runs a fuzz target over every file of the corpus folders named on the
// command line, without the fuzzer runtime, so any compiler can replay them.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Every input is read before the first run: a target may change the current directory.
static std::vector<std::vector<uint8_t>> Inputs;

static bool ReadInputFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    Inputs.push_back(std::move(bytes));
    return true;
}

int main(int argc, char** argv) {
    size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "missing corpus %s\n", argv[i]);
            return 2;
        }
        if (!S_ISDIR(st.st_mode)) {
            files += ReadInputFile(argv[i]);
            continue;
        }
        DIR* d = opendir(argv[i]);
        if (d == nullptr) return 2;
        std::vector<std::string> names;
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(std::string(argv[i]) + "/" + e->d_name);
        closedir(d);
        for (const std::string& name : names) files += ReadInputFile(name);
    }
    for (const std::vector<uint8_t>& bytes : Inputs)
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::printf("replayed %zu inputs\n", files);
    return files > 0 ? 0 : 1;
}
