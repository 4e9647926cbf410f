# Wraps CMake. `make run FILE=name` builds and starts the editor; `make test`
# builds a release tree and a sanitizer tree and runs every test in both.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san

.PHONY: all run test deps build san bench fuzz soak clean

all: build

# What building and testing need: installed from Debian's packages when missing.
deps:
	@need=""; \
	command -v cmake >/dev/null || need="$$need cmake"; \
	command -v g++ >/dev/null || need="$$need g++"; \
	command -v tmux >/dev/null || need="$$need tmux"; \
	command -v python3 >/dev/null || need="$$need python3"; \
	[ -e /usr/include/gtest/gtest.h ] || need="$$need libgtest-dev"; \
	[ -e /usr/include/benchmark/benchmark.h ] || need="$$need libbenchmark-dev"; \
	if [ -n "$$need" ]; then \
	  echo "installing:$$need"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$need; \
	fi

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

san:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWYN_SANITIZE=ON -DWYN_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/wyn $(FILE)

test: deps build san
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
	rm -rf $(BUILD) $(SAN_BUILD)
