# The README's commands. `make test` and `make demo` install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sanitize demo bench package clean format

all: build

# What each target installs first (scripts/install-deps.sh): the build's packages, and for the
# tests the server daemon and the fuzzing compiler, for the package lintian. A target's value
# holds for what it builds on.
DEPS ?= build
test test-sanitize: DEPS = test
package: DEPS = package
deps:
	@scripts/install-deps.sh $(DEPS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(if $(CI),-DAPLICMT_WERROR=ON) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, in
# $(BUILD)-sanitize: a report from our code fails its test. Leak checking is off
# (detect_leaks=0): the database engine's ICU and the font library keep their caches to the
# end, and the leak checker's own tracer crashes among the database client's threads in the
# server tests. The desktop tests' preloaded driver comes before the sanitizer's runtime
# (verify_asan_link_order=0). A report aborts, so that a program the tests run cannot pass it
# off as one of its own exit codes. Warnings stay warnings here: the sanitizers' checks make
# g++ see uninitialised values in the standard library where there are none, and the plain
# build already fails on every warning.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
test-sanitize: deps
	cmake -S . -B $(BUILD)-sanitize -G Ninja -DAPLICMT_SANITIZE=ON -DAPLICMT_WERROR=OFF
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1200

# Release build of the benchmarks, then bench/run.sh: the demo homes at scales 400, 100 and 10,
# the data-packet figures and the whole MENSAL run against its floors, with each file's growth
# from scale 10 to 400 against its rows' (bench/results.json).
bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DAPLICMT_BENCH=ON -DAPLICMT_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS) --target aplicmt bench_run bench_packet bench_bank_ledger bench_export_engine bench_licitacao bench_lrf
	bench/run.sh $(BUILD)-bench

# The Debian package of both programs: $(BUILD)/aplicmt_<version>_amd64.deb.
package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/aplicmt_*.deb

# A working folder with a synthetic municipality in ./demo-home, rebuilt on every run, then
# the main jobs on it: the MENSAL export of May 2014 for the city hall, then the TEMPESTIVO one of
# the procurements it sent on 15/05/2014. Exit code 1 means
# files were withheld for errors, which the demo's deliberate data faults may cause.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target aplicmt
	$(BUILD)/app/aplicmt demo --home demo-home
	$(BUILD)/app/aplicmt export --home demo-home --type mensal --month 05 --out demo-home/XML \
	  || [ $$? -eq 1 ]
	$(BUILD)/app/aplicmt export --home demo-home --type tempestivo --date 15/05/2014 \
	  --out demo-home/XML || [ $$? -eq 1 ]
	@echo
	@echo "Log of the run ($(BUILD)/app/aplicmt log --home demo-home):"
	@$(BUILD)/app/aplicmt log --home demo-home | head -n 40
	@echo
	@echo "Demo home: $(CURDIR)/demo-home; files in demo-home/XML/MENSAL (05 - MAIO)/ and TEMPESTIVO/"

format:
	find app data demo export registers lrf reports viewer tests bench -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-sanitize
