# make run   - install what is missing (as root), build, and clean a shipped example
# make test  - install, build and run every test (plain and sanitized)
# make install [PREFIX=/usr/local] [DESTDIR=...] - build and install
# make package - build a Debian package (prefix /usr) in build-package/
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
PKG_BUILD  ?= build-package
PREFIX     ?= /usr/local
GENERATOR  := -G Ninja
PACKAGES   := g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
              qt6-base-dev libxcb1-dev xvfb xauth xdotool imagemagick fonts-liberation \
              dpkg-dev file groff-base desktop-file-utils
BIN        := $(BUILD)/quillsed
RUN_DIR    := $(BUILD)/run

.PHONY: all deps configure build run install package test test-plain test-sanitize clean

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
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	cmake --build $(BUILD)

run: build
	@mkdir -p $(RUN_DIR)
	@echo '--- examples/wordlist.txt (tabs shown as ⇥, line ends as $$):'
	@sed 's/\t/⇥/g; s/$$/$$/' examples/wordlist.txt
	@echo '$$ QUILLSED_UI=console $(BIN) examples/wordlist.txt $(RUN_DIR)/wordlist-clean.txt /D /E /RS /RC '"'/A:;'"
	@QUILLSED_UI=console $(BIN) examples/wordlist.txt $(RUN_DIR)/wordlist-clean.txt /D /E /RS /RC '/A:;'
	@echo '--- $(RUN_DIR)/wordlist-clean.txt:'
	@sed 's/\t/⇥/g; s/$$/$$/' $(RUN_DIR)/wordlist-clean.txt

install: build
	cmake --install $(BUILD)

package: deps
	cmake -S . -B $(PKG_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	cmake --build $(PKG_BUILD) --target quillsed manpage
	cd $(PKG_BUILD) && cpack -G DEB

test: test-plain test-sanitize

test-plain: build
	cd $(BUILD) && ctest --output-on-failure

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON >/dev/null
	cmake --build $(SAN_BUILD)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(PKG_BUILD)
