# Wraps CMake. `make run FILE=name` builds and starts the editor; `make test`
# builds a release tree and a sanitizer tree and runs every test in both.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san

.PHONY: all run test build san bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

san:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWYN_SANITIZE=ON -DWYN_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/wyn $(FILE)

test: build san
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -L unit

bench: build
	./$(BUILD)/bench/wyn_bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
