#!/bin/bash
# scripts/slurm-test.sh [PRESET]: a sharded run on a real one-machine Slurm cluster. Starts
# munged, slurmctld and slurmd on 127.0.0.1 in a scratch folder (no cgroups here: process
# groups track the jobs), documents 200 scenes in 8 shards with at most 4 at once through
# telvorin-slurm with one shard cancelled (the merge must refuse, naming it), resubmits that
# shard, and compares the site and report with one run of telvorin over the same scenes.
# The daemons are stopped by their pids on every exit. Builds and uses PRESET (default ci).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/packages.sh"
install_needed_packages demo slurm
preset=${1:-ci}
cd "$root"
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target telvorin-program telvorin > /dev/null
bin=$root/build-$preset/bin

# One date for the one machine's run and the merge, as their pages give it.
SOURCE_DATE_EPOCH=$(date +%s)
export SOURCE_DATE_EPOCH
work=$(mktemp -d)
pids=()
stop() {
    # In reverse order of their start: slurmd, slurmctld, munged; each waited for.
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        [[ -f ${pids[i]} ]] || continue
        pid=$(cat "${pids[i]}")
        kill "$pid" 2> /dev/null || continue
        for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    done
    rm -rf "$work"
}
trap stop EXIT

# Authentication and the cluster's one node.
mkdir -p "$work/munge" "$work/slurm/state" "$work/slurm/spool"
mungekey --create --keyfile="$work/munge/key" 2> /dev/null || mungekey -c -k "$work/munge/key"
munged --key-file="$work/munge/key" --socket="$work/munge/socket" --pid-file="$work/munge/pid" \
    --log-file="$work/munge/log" --seed-file="$work/munge/seed" --force
pids+=("$work/munge/pid")
host=$(hostname -s)
cat > "$work/slurm/slurm.conf" <<EOF
ClusterName=telvorin-test
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MaxArraySize=1001
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/slurm/slurmctld.log
SlurmdLogFile=$work/slurm/slurmd.log
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=ci Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm/slurm.conf
slurmctld -i
pids+=("$work/slurm/slurmctld.pid")
slurmd
pids+=("$work/slurm/slurmd.pid")
for _ in $(seq 300); do [[ $(sinfo -h -o %t 2> /dev/null) == idle ]] && break; sleep 0.1; done
[[ $(sinfo -h -o %t) == idle ]] || { echo "slurm-test: the cluster did not come up" >&2; cat "$work/slurm/"*.log >&2; exit 1; }

# 200 scenes, each folder's named model.ma, a third with a to-do, some with a missing texture.
cd "$work"
for ((i = 0; i < 200; i++)); do
    mkdir -p "lib/a$((i / 10))/v$((i % 10))"
    {
        echo '//Maya ASCII 2024 scene'
        echo 'createNode transform -n "root";'
        echo '	addAttr -ci true -sn "nts" -ln "notes" -dt "string";'
        if ((i % 3 == 0)); then echo "	setAttr \".nts\" -type \"string\" \"\\\\todo check $i\";"; else echo '	setAttr ".nts" -type "string" "\\brief An asset.";'; fi
        echo 'createNode file -n "tex";'
        if ((i % 25 == 0)); then echo "	setAttr \".ftn\" -type \"string\" \"missing$i.png\";"; fi
        echo '// End of model.ma'
    } > "lib/a$((i / 10))/v$((i % 10))/model.ma"
done

set +e
# The one machine's run writes into the folder the shards write into: the report names it.
"$bin/telvorin" -q -o site --check --json site/report.json lib 2> whole.log
whole_status=$?
mv site whole
# Shard 8 is cancelled while it waits for a place among the 4.
"$bin/telvorin-slurm" --shards 8 --parallel 4 -q -o site --check --json site/report.json lib 2> first.log &
driver=$!
for _ in $(seq 300); do
    job=$(squeue -h -n telvorin-shards -o %F 2> /dev/null | head -1)
    [[ -n $job ]] && break
    sleep 0.1
done
scancel "${job}_8"
wait "$driver"
first_status=$?
[[ -e site/index.html || -e site/report.json ]] && first_wrote=yes || first_wrote=no
"$bin/telvorin-slurm" --resubmit 8 -o site 2> second.log
second_status=$?
set -e

failed=0
check() { if ! eval "$2"; then echo "slurm-test: FAILED: $1" >&2; failed=1; fi; }
check "one machine: status 3 (the missing textures)" "[[ $whole_status == 3 ]]"
check "a cancelled shard fails the merge (status 1, was $first_status)" "[[ $first_status == 1 ]]"
check "the merge names the cancelled shard" "grep -qx 'ERROR shard 8 of 8 is missing: site/.telvorin/shard-8-of-8.json' first.log"
check "the merge wrote nothing" "[[ $first_wrote == no ]]"
check "the resubmitted shard completes the run (status $second_status)" "[[ $second_status == $whole_status ]]"
check "the merged site and report are the one machine's" "diff -r -x .telvorin whole site > diff.log"
if ((failed)); then
    cat first.log second.log diff.log >&2 || true
    exit 1
fi
echo "slurm-test: 200 scenes in 8 shards on Slurm, one cancelled and resubmitted: the same site and report as one run"
