# Wraps CMake. `make run FILE=name` builds and starts the editor; `make test`
# checks the format, builds a release tree, lints it, builds the program and
# the unit tests with clang and -Werror and runs those, builds the sanitizer
# tree and runs every test in both.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
BUILD ?= build
# The sanitizer tree: the dev preset's binaryDir.
SAN_BUILD = build-san
CLANG_BUILD ?= build-clang
RUN_BUILD ?= build-run
PREFIX ?= /usr/local

.PHONY: all run run-build test deps run-deps build san clang format-check man-check lint bench fuzz soak deb install clean

all: build

# What each step needs, as check:package[:name]. The check is a command looked
# for on the PATH or an absolute file name; the name is what a system without
# apt is told to install (the command itself when left out).
RUN_TOOLS := cmake:cmake g++:g++ /usr/include/utf8proc.h:libutf8proc-dev:utf8proc \
  /usr/include/pcre2.h:libpcre2-dev:PCRE2
TEST_TOOLS := $(RUN_TOOLS) tmux:tmux python3:python3 \
  /usr/include/gtest/gtest.h:libgtest-dev:GoogleTest \
  /usr/include/benchmark/benchmark.h:libbenchmark-dev:Google-Benchmark \
  dpkg-deb:dpkg lintian:lintian man:man-db \
  clang++:clang clang-format:clang-format clang-tidy:clang-tidy

# $(call ensure,TOOLS): installs what is missing from Debian's packages as
# root; anyone else is told in one line what is missing and how to get it.
define ensure
	@need=""; names=""; \
	for t in $(1); do \
	  what=$${t%%:*}; rest=$${t#*:}; pkg=$${rest%%:*}; name=$${rest#*:}; \
	  [ "$$name" = "$$rest" ] && name=$$what; \
	  case $$what in /*) [ -e "$$what" ] ;; *) command -v "$$what" >/dev/null 2>&1 ;; esac \
	    || { need="$$need $$pkg"; names="$$names $$name"; }; \
	done; \
	[ -z "$$need" ] && exit 0; \
	if ! command -v apt-get >/dev/null 2>&1; then \
	  echo "missing:$$names (install them with the system's package manager)"; exit 1; \
	fi; \
	if [ "$$(id -u)" != 0 ]; then \
	  echo "missing:$$names; install them with: sudo apt-get install -y$$need"; exit 1; \
	fi; \
	echo "installing:$$need"; \
	apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq$$need >/dev/null
endef

deps:
	$(call ensure,$(TEST_TOOLS))

run-deps:
	$(call ensure,$(RUN_TOOLS))

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The sanitizer tree is the dev preset's (Debug, ASan + UBSan, -Werror).
san:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# $(call ctest_in,TREE,ARGS,ENV): CTest in TREE with TMPDIR a fresh directory
# of its own (open to all like /tmp: some tests drop to another user), which
# must be empty afterwards: a test leaves nothing behind.
define ctest_in
	@t=$$(mktemp -d) && chmod 1777 $$t && cd $(1) && { TMPDIR=$$t $(3) ctest --output-on-failure --no-tests=error -j $(JOBS) $(2); rc=$$?; \
	  left=$$(ls -A $$t); chmod -R u+rwx $$t; rm -rf $$t; \
	  [ -z "$$left" ] || { echo "left in the temporary directory by the tests of $(1):" $$left; exit 1; }; \
	  exit $$rc; }
endef

# The program and the unit tests built with clang, every warning an error;
# the unit tests run.
clang:
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror -DWYN_TESTS=ON -DWYN_BENCH=OFF
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	$(call ctest_in,$(CLANG_BUILD),-L unit)

# The sources of the program's folders and of the tests and benchmarks: the
# tracked ones in a git checkout, else (an unpacked tarball, or a git that
# refuses the checkout) those found there.
PROGRAM_DIRS = shell buffer screen input vavi files print setup help platform
# $(call sources,FOLDERS,PATTERNS): the files of FOLDERS whose names match PATTERNS.
sources = $(sort $(shell { [ -e .git ] && git ls-files $(foreach d,$(1),$(foreach p,$(2),'$(d)/$(p)')) 2>/dev/null; } \
  || find $(1) -type f \( $(patsubst %,-name '%' -o,$(2)) -false \)))

# Fails on any source that differs from what .clang-format makes of it.
format-check:
	printf '%s\n' $(call sources,$(PROGRAM_DIRS) tests bench,*.cpp *.h) | xargs clang-format --dry-run --Werror

# The manual page as man formats it, as lintian has it formatted: any warning
# of groff (a special character it cannot find, a bad request) fails.
man-check:
	@out=$$(LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z wyn.1 2>&1 >/dev/null) \
	  && [ -z "$$out" ] || { echo "wyn.1: $$out"; exit 1; }

# clang-tidy with .clang-tidy over the program's sources, from the release
# tree's compile database; every finding is an error.
LINT_SOURCES = $(call sources,$(PROGRAM_DIRS),*.cpp)
lint: build
	printf '%s\n' $(LINT_SOURCES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet

# The tree's own rules (tools/README.md): no include up the folder order, and
# every folder README lists exactly the folder's files.
.PHONY: lint-layers lint-readmes
lint: lint-layers lint-readmes
lint-layers:
	sh tools/check-layers.sh
lint-readmes:
	sh tools/check-readmes.sh

# The editor alone, in a tree of its own: no test or benchmark libraries needed.
# CMake is configured only once; later runs rebuild what changed and start.
run-build: run-deps
	@[ -f $(RUN_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DWYN_TESTS=OFF -DWYN_BENCH=OFF
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target wyn

# FILE is one name, whatever it holds (spaces, quotes, a leading "-").
run: run-build
	./$(RUN_BUILD)/wyn $(if $(FILE),-- '$(subst ','\'',$(FILE))')

test: deps format-check man-check build lint clang san
	$(call ctest_in,$(BUILD))
	$(call ctest_in,$(SAN_BUILD),,ASAN_OPTIONS=detect_leaks=0)

# wyn_<version>_<arch>.deb, made from the editor's own tree.
deb: run-build
	cd $(RUN_BUILD) && cpack -G DEB

# The same files as the package, under PREFIX (and DESTDIR when given).
install: run-build
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

bench: build
	./$(BUILD)/bench/wyn_bench

# Each libFuzzer target for FUZZ_SECONDS, with the installed clang and the
# fuzzer runtime it links (both installed when missing).
FUZZ_SECONDS ?= 60
fuzz:
	$(call ensure,clang++:clang)
	@rt=libclang_rt.fuzzer-$$(uname -m).a; case "$$(clang++ -print-file-name=$$rt)" in /*) exit 0;; esac; \
	  pkg=libclang-rt-$$(clang++ -dumpversion | cut -d. -f1)-dev; \
	  if [ "$$(id -u)" != 0 ]; then echo "missing: clang's $$rt; install it with: sudo apt-get install -y $$pkg"; exit 1; fi; \
	  echo "installing: $$pkg"; apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$pkg >/dev/null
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
	rm -rf $(BUILD) $(SAN_BUILD) $(RUN_BUILD) $(CLANG_BUILD) build-fuzz
