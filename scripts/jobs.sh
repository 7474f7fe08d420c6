# Sourced by the scripts: the number of parallel build and test jobs, from
# DORVI_JOBS when it is a positive whole number, else every core.
dorvi_jobs() {
  local n="${DORVI_JOBS:-}"
  if [[ "$n" =~ ^[1-9][0-9]*$ ]]; then
    echo "$n"
  else
    [ -n "$n" ] && echo "DORVI_JOBS=$n is no positive whole number: all cores are used." >&2
    nproc
  fi
}
