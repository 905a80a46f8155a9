# Sourced by the scripts that run work in parallel. usable_cpus prints how
# many CPUs this process may really use: those of its CPU affinity (nproc),
# or fewer where a CPU quota is set on its cgroup or one above it (cgroup
# v2 "cpu.max", v1 "cpu.cfs_quota_us" over "cpu.cfs_period_us"; a quota
# of 1.5 CPUs counts as 2). QB_CGROUP_ROOT (default /sys/fs/cgroup) and
# QB_PROC_CGROUP (default /proc/self/cgroup) say where the cgroups are read.
usable_cpus() {
  local root=${QB_CGROUP_ROOT:-/sys/fs/cgroup} own=${QB_PROC_CGROUP:-/proc/self/cgroup}
  local cpus id controllers path dir quota period n
  cpus=$(nproc)
  if [ -r "$own" ]; then
    while IFS=: read -r id controllers path; do
      path=${path%/}
      if [ "$id" = 0 ] && [ -z "$controllers" ]; then
        dir=$root$path
      elif [[ ",$controllers," == *,cpu,* ]]; then
        dir=$root/cpu$path
        [ -d "$root/cpu" ] || dir=$root/$controllers$path
      else
        continue
      fi
      # From the process's own cgroup up to the hierarchy's root.
      while :; do
        quota='' period=''
        if [ -r "$dir/cpu.max" ]; then
          read -r quota period <"$dir/cpu.max" || true
        elif [ -r "$dir/cpu.cfs_quota_us" ] && [ -r "$dir/cpu.cfs_period_us" ]; then
          quota=$(<"$dir/cpu.cfs_quota_us") period=$(<"$dir/cpu.cfs_period_us")
        fi
        if [[ "$quota" =~ ^[1-9][0-9]*$ && "$period" =~ ^[1-9][0-9]*$ ]]; then
          n=$(((quota + period - 1) / period))
          if [ "$n" -lt "$cpus" ]; then cpus=$n; fi
        fi
        if [ "${#dir}" -le "${#root}" ]; then break; fi
        dir=${dir%/*}
      done
    done <"$own"
  fi
  echo "$cpus"
}
