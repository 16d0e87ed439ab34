#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// The main of a fuzz target outside the fuzzing build: every input of its corpus is fed once to the target, as
// libFuzzer would run it, under the test build's sanitizers. A crash or a sanitizer report ends the process and so
// fails the test; the inputs come in a stable order so that a failure repeats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsBelow(const fs::path &path)
{
    if (!fs::is_directory(path))
        return {path};
    std::vector<fs::path> inputs;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool replay(const fs::path &input)
{
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::cerr << "fuzz replay: cannot read " << input << '\n';
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

// Usage: <target> PATH...   (files, or folders read recursively). A missing path fails under CI, where the corpus
// and the real-world samples must all be there, and is only reported elsewhere.
int main(int argc, char **argv)
{
    const bool underCI = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
    int replayed = 0;
    bool failed = false;
    for (int index = 1; index < argc; ++index) {
        const fs::path path(argv[index]);
        if (!fs::exists(path)) {
            std::cerr << "fuzz replay: " << path << " is missing\n";
            failed = failed || underCI;
            continue;
        }
        for (const fs::path &input : inputsBelow(path)) {
            failed = !replay(input) || failed;
            ++replayed;
        }
    }
    std::cout << "fuzz replay: " << replayed << " inputs\n";
    return failed || replayed == 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}
