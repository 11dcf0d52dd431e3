# make run   - install what is missing (as root), build, and clean a shipped example
# make test  - install, build and run every test (plain, sanitized, scalar, the Windows
#              program under Wine, and a short fuzz pass)
# make fuzz [FUZZ_SECONDS=60] - run each fuzz target for that long
# make install [PREFIX=/usr/local] [DESTDIR=...] - build and install
# make package - build a Debian package (prefix /usr) in build-package/ and the Windows zip
#                in build-windows/
# make format-check - check the tracked C++ files against .clang-format (clang-format 14)
# The build trees are CMake presets (CMakePresets.json); these targets run them.
BUILD      := build
PKG_BUILD  := build-package
FUZZ_BUILD := build-fuzz
WIN_BUILD  := build-windows
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 20
FUZZ_TARGETS := command_line run
PREFIX     ?= /usr/local
# The tests need GoogleTest; installing and packaging build without them.
TESTING    ?= ON
CLANG_FORMAT ?= clang-format
PACKAGES   := g++ cmake ninja-build pkg-config libgtest-dev clang-format \
              libbenchmark-dev qt6-base-dev libxcb1-dev xvfb xauth xdotool imagemagick fonts-liberation \
              dpkg-dev file groff-base unicode-data desktop-file-utils clang libclang-rt-dev parallel lintian bash-completion \
              g++-mingw-w64-x86-64-posix wine wine64
BIN        := $(BUILD)/quillsed
RUN_DIR    := $(BUILD)/run

.PHONY: all deps configure build run install package test test-plain test-sanitize \
        test-scalar windows fuzz fuzz-build test-fuzz format-check clean

all: build

# Installs only what is missing, and only when we may (root with apt-get).
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	  else \
	    echo "Missing packages (install them as root): $$missing"; \
	  fi; \
	fi

configure: deps
	cmake --preset plain -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DBUILD_TESTING=$(TESTING) >/dev/null

build: configure
	cmake --build --preset plain

# Only the program (and the window module it loads), not the tests and
# benchmarks: a first run waits for what it runs.
run: configure
	cmake --build --preset plain --target quillsed
	@mkdir -p $(RUN_DIR)
	@echo '--- examples/wordlist.txt (tabs shown as ⇥, line ends as $$):'
	@sed 's/\t/⇥/g; s/$$/$$/' examples/wordlist.txt
	@echo '$$ QUILLSED_UI=console $(BIN) examples/wordlist.txt $(RUN_DIR)/wordlist-clean.txt /D /E /RS /RC '"'/A:;'"
	@QUILLSED_UI=console $(BIN) examples/wordlist.txt $(RUN_DIR)/wordlist-clean.txt /D /E /RS /RC '/A:;'
	@echo '--- $(RUN_DIR)/wordlist-clean.txt:'
	@sed 's/\t/⇥/g; s/$$/$$/' $(RUN_DIR)/wordlist-clean.txt

install: TESTING = OFF
install: build
	cmake --install $(BUILD)

# With the compiler and linker flags of a Debian package build, hardening included.
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package: deps
	cmake --preset package -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build --preset package
	cd $(PKG_BUILD) && cpack -G DEB
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target package_zip

test: test-plain test-sanitize test-scalar windows test-fuzz format-check

test-plain: build
	ctest --preset plain

# Each its own tree; the test presets say which tests run and with what
# sanitizer settings.
test-sanitize test-scalar: test-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $*
	ctest --preset $*

# The console program cross-built for 64-bit Windows with MinGW-w64 and
# tested under Wine, some tests against the Linux build's.
windows: build
	cmake --preset windows >/dev/null
	cmake --build --preset windows
	ctest --preset windows

fuzz-build: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# Each target starts from fuzz/corpus/<target> (seeds and every input that
# once failed, so they are replayed first) and keeps what it learns in
# $(FUZZ_BUILD)/corpus/<target>. A failing input is saved in $(FUZZ_BUILD)/crashes.
# libFuzzer writes new inputs into the first corpus directory it is given only,
# so the build's comes first and the checkout stays as it was.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for t in $(FUZZ_TARGETS); do \
	  case $$t in run) len=40000;; *) len=4096;; esac; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s (log: $(FUZZ_BUILD)/$$t.log)"; \
	  $(FUZZ_BUILD)/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t >$(FUZZ_BUILD)/$$t.log 2>&1 \
	    || { tail -n 60 $(FUZZ_BUILD)/$$t.log; exit 1; }; \
	  grep -E 'DONE|number_of_executed_units' $(FUZZ_BUILD)/$$t.log; \
	done

test-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)

# Checks only; reformatting is a commit of its own. Outside a git checkout
# every C++ file of the source folders is checked.
format-check: deps
	@files=$$(git ls-files '*.cpp' '*.h' 2>/dev/null) || \
	  files=$$(find app engine fuzz options platform tests ui bench -name '*.cpp' -o -name '*.h'); \
	$(CLANG_FORMAT) --dry-run -Werror $$files

clean:
	rm -rf $(BUILD) build-sanitize build-scalar $(PKG_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
