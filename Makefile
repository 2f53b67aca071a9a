# make          the module and the script host, optimised, in build/
# make run      the same, then a key, a certificate and a signature in a throwaway profile
# make test     the same, then clang-tidy, every test, the Windows builds and their tests under Wine
# make bench    the same, then the module's times beside OpenSSL's
# make fuzz     the fuzzers, FUZZ_SECONDS each (ten minutes), side by side, FUZZ_JOBS at once (one a core)
# make tidy     clang-tidy over every unit of ours, with the checks in .clang-tidy
# make install  the same as make, then the module into the browsers' plug-in folder, and the host
#               and the documents under PREFIX (/usr/local); DESTDIR puts it all in a folder

PACKAGES := $(shell sed 's/\#.*//' packages.txt)
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
SOURCES = $(shell find $(wildcard bench host libs platform src tests) -name '*.h' -o -name '*.cpp')
FUZZ_SECONDS ?= 600
PREFIX ?= /usr/local
CTEST := ctest --output-on-failure --no-tests=error --parallel $(shell nproc)

# $(call build,PRESET,FOLDER[,TARGETS])
define build
	@test -f $(2)/build.ninja || cmake --preset $(1) --log-level=WARNING
	cmake --build $(2) $(if $(3),--target $(3))
endef

.PHONY: all run install bench fuzz packages test test-release test-asan test-tsan test-windows check-format format \
  tidy clean
.NOTPARALLEL:

all: packages
	$(call build,release,build,zavuzed-host)

run: all
	@examples/tour.sh build/bin/zavuzed-host

install: all
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

bench: packages
	$(call build,release,build,zavuzed-host cms_loop mint_certificates)
	ZAVUZED_BUILD=$(CURDIR)/build PYTHONPATH=tests python3 bench/bench.py $(ROWS)

packages:
	@missing=$$(for package in $(PACKAGES); do \
	  dpkg-query -W -f '$${db:Status-Status}\n' $$package 2>/dev/null | grep -qx installed || echo $$package; \
	done); \
	if [ -n "$$missing" ]; then \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

fuzz: all
	$(call build,fuzz,build/fuzz,fuzzers)
	tests/fuzz/run.py fuzz build/fuzz $(FUZZ_SECONDS)

test: check-format tidy run test-release test-asan test-tsan test-windows

test-release: packages
	$(call build,release,build)
	$(CTEST) --test-dir build

test-asan: packages
	$(call build,asan,build/asan)
	$(CTEST) --test-dir build/asan

# The script events are what runs on threads of the module's own.
TSAN_TARGETS := zavuzed-host npzavuzed pcsc_double cards_module cards_host \
  odd_providers_module odd_providers_host
TSAN_TESTS := ^(events/|stores/smart_card|providers/providers_test)

test-tsan: packages
	$(call build,tsan,build/tsan,$(TSAN_TARGETS))
	$(CTEST) --test-dir build/tsan --tests-regex '$(TSAN_TESTS)'

# The 32-bit module is the product; the 64-bit build runs its tests under Wine.
test-windows: packages
	$(call build,win32,build/win32)
	$(call build,win64,build/win64)
	$(CTEST) --test-dir build/win64

check-format: packages
	@clang-format --dry-run --Werror $(SOURCES)

format: packages
	@clang-format -i $(SOURCES)

# Each file on its own, as a folder compiled as one unit would hide what a file lacks. Configuring
# each time keeps the list of files up to date.
tidy: packages
	@cmake --preset tidy --log-level=WARNING > /dev/null
	run-clang-tidy -p build/tidy -j $(shell nproc) -quiet '$(CURDIR)/(bench|host|libs|platform|src|tests)/' \
	  > build/tidy/findings.txt 2>&1 || { grep -A3 -E ': (error|warning):' build/tidy/findings.txt; \
	  echo 'make tidy: see build/tidy/findings.txt'; exit 1; }

clean:
	rm -rf build
