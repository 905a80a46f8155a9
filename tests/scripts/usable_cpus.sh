#!/usr/bin/env bash
# usable_cpus (scripts/usable-cpus.sh) on made-up cgroup trees: a quota of
# cgroup v2 or v1, on the process's own cgroup or one above it, rounded
# up, never above the CPUs of the process's affinity; no quota, an unset
# one or an unreadable file leaves the affinity's count; and the affinity
# itself counts.
set -u
source "$1/scripts/usable-cpus.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpus=$(nproc)
failed=0
min() { if [ "$1" -lt "$2" ]; then echo "$1"; else echo "$2"; fi; }

# check LABEL EXPECTED PROC_CGROUP_LINE FILE=CONTENT...
# Builds a fresh cgroup root with those files (paths under it) and a
# /proc/self/cgroup holding the line.
check() {
  local label=$1 expected=$2 line=$3
  shift 3
  rm -rf "$work/root" && mkdir -p "$work/root"
  printf '%s\n' "$line" >"$work/cgroup"
  for spec in "$@"; do
    mkdir -p "$(dirname "$work/root/${spec%%=*}")"
    printf '%s\n' "${spec#*=}" >"$work/root/${spec%%=*}"
  done
  local got
  got=$(QB_CGROUP_ROOT="$work/root" QB_PROC_CGROUP="$work/cgroup" usable_cpus)
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $label: $got CPUs, expected $expected"
    failed=1
  fi
}

check "v2, no quota" "$cpus" "0::/jobs/a" "jobs/a/cpu.max=max 100000"
check "v2, one CPU" 1 "0::/jobs/a" "jobs/a/cpu.max=100000 100000"
check "v2, one and a half CPUs" "$(min 2 "$cpus")" "0::/jobs/a" "jobs/a/cpu.max=150000 100000"
check "v2, more CPUs than the affinity's" "$cpus" "0::/jobs/a" "jobs/a/cpu.max=$(((cpus + 5) * 50000)) 50000"
check "v2, the quota of a cgroup above" 1 "0::/jobs/a" "jobs/a/cpu.max=max 100000" "jobs/cpu.max=50000 100000"
check "v2, the lowest quota on the way up" 1 "0::/jobs/a" \
  "jobs/a/cpu.max=$((cpus * 200000)) 100000" "cpu.max=100000 100000"
check "v2, the root cgroup" 1 "0::/" "cpu.max=20000 100000"
check "v2, a garbled file" "$cpus" "0::/jobs/a" "jobs/a/cpu.max=lots"
check "v2, no cgroup files" "$cpus" "0::/jobs/a"
check "v1, unset" "$cpus" "4:cpu,cpuacct:/jobs/a" \
  "cpu/jobs/a/cpu.cfs_quota_us=-1" "cpu/jobs/a/cpu.cfs_period_us=100000"
check "v1, one CPU" 1 "4:cpu,cpuacct:/jobs/a" \
  "cpu/jobs/a/cpu.cfs_quota_us=100000" "cpu/jobs/a/cpu.cfs_period_us=100000"
check "v1, mounted under the controllers' name" 1 "4:cpu,cpuacct:/jobs/a" \
  "cpu,cpuacct/jobs/a/cpu.cfs_quota_us=50000" "cpu,cpuacct/jobs/a/cpu.cfs_period_us=100000"
check "v1, another controller's quota-like files" "$cpus" "3:cpuset:/jobs/a" \
  "cpuset/jobs/a/cpu.cfs_quota_us=100000" "cpuset/jobs/a/cpu.cfs_period_us=100000"
check "v1 and v2 together, the v1 quota" 1 $'4:cpu:/jobs/a\n0::/jobs/a' \
  "cpu/jobs/a/cpu.cfs_quota_us=100000" "cpu/jobs/a/cpu.cfs_period_us=100000" "jobs/a/cpu.max=max 100000"

# The affinity: pinned to one of its CPUs, one.
first=$(taskset -pc $$ | sed 's/.*: *//' | grep -o '^[0-9]*')
got=$(taskset -c "$first" bash -c 'source "$1/scripts/usable-cpus.sh"; QB_PROC_CGROUP=/nonexistent usable_cpus' _ "$1")
[ "$got" = 1 ] || { echo "FAILED: pinned to CPU $first: $got CPUs, expected 1"; failed=1; }

[ "$failed" = 0 ] && echo "usable_cpus: passed"
exit "$failed"
