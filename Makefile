# Wraps CMake. `make run FILE=name` builds and starts the editor; `make test`
# checks the format, builds a release tree, lints it, builds the program with
# clang and -Werror, builds the sanitizer tree and runs every test in both.
JOBS ?= $(shell nproc)
BUILD ?= build
# The sanitizer tree: the dev preset's binaryDir.
SAN_BUILD = build-san
CLANG_BUILD ?= build-clang

.PHONY: all run test deps build san clang format-check lint bench fuzz soak clean

all: build

# What building and testing need: installed from Debian's packages when missing.
deps:
	@need=""; \
	command -v cmake >/dev/null || need="$$need cmake"; \
	command -v g++ >/dev/null || need="$$need g++"; \
	command -v tmux >/dev/null || need="$$need tmux"; \
	command -v python3 >/dev/null || need="$$need python3"; \
	command -v clang++ >/dev/null || need="$$need clang"; \
	command -v clang-format >/dev/null || need="$$need clang-format"; \
	command -v clang-tidy >/dev/null || need="$$need clang-tidy"; \
	[ -e /usr/include/gtest/gtest.h ] || need="$$need libgtest-dev"; \
	[ -e /usr/include/benchmark/benchmark.h ] || need="$$need libbenchmark-dev"; \
	if [ -n "$$need" ]; then \
	  echo "installing:$$need"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$need; \
	fi

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The sanitizer tree is the dev preset's (Debug, ASan + UBSan, -Werror).
san:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# The program built with clang, every warning an error.
clang:
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror -DWYN_TESTS=OFF -DWYN_BENCH=OFF
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target wyn

# Fails on any tracked source that differs from what .clang-format makes of it.
format-check:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# clang-tidy with .clang-tidy over the program's sources, from the release
# tree's compile database; every finding is an error.
LINT_SOURCES = $(shell git ls-files $(foreach d,shell buffer screen input vavi files print setup help platform,'$(d)/*.cpp'))
lint: build
	printf '%s\n' $(LINT_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet

run: build
	./$(BUILD)/wyn $(FILE)

test: deps format-check build lint clang san
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/wyn_bench

# Each libFuzzer target for FUZZ_SECONDS (clang and its fuzzer runtime; installed when missing).
FUZZ_SECONDS ?= 60
fuzz:
	@command -v clang++ >/dev/null || (apt-get update && apt-get install -y clang)
	@test -n "$$(find /usr/lib/llvm-14 -name 'libclang_rt.fuzzer*' 2>/dev/null | head -n 1)" || \
	  (apt-get update && apt-get install -y libclang-rt-14-dev)
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWYN_FUZZ=ON -DWYN_SANITIZE=ON -DWYN_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	for t in build-fuzz/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$t | sed 's/^fuzz_//'); mkdir -p build-fuzz/corpus-$$name; \
	  ASAN_OPTIONS=detect_leaks=0 $$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 $(CURDIR)/build-fuzz/corpus-$$name $(CURDIR)/tests/fuzz/corpus/$$name || exit 1; \
	done

# One million random keys through the whole editor under the sanitizers.
SOAK_KEYS ?= 1000000
soak: san
	ASAN_OPTIONS=detect_leaks=0 ./$(SAN_BUILD)/tests/soak/wyn_soak --keys $(SOAK_KEYS) --seed 20261222

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(CLANG_BUILD)
