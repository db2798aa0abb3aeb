#!/usr/bin/env bash
# Runs a command inside private network namespaces, so that no test datagram ever
# reaches this machine's real interfaces.
#   netns-run.sh netns CMD...    one private namespace: lo up, multicast on, 224.0.0.0/4 via lo
#   netns-run.sh veth N CMD...   N host namespaces on one bridge (10.213.0.1 .. 10.213.0.N);
#                                CMD runs in the first; LUMO_NETNS_HOSTS / LUMO_NETNS_ADDRS name them all
# Without the rights to make namespaces, CMD runs unchanged and without LUMO_NETNS, so the
# network tests skip themselves.
set -u
mode=${1:?mode}; shift

if [ "$mode" = netns ]; then
    if unshare -n true 2>/dev/null; then
        exec unshare -n -- sh -c 'ip link set lo up && ip link set lo multicast on &&
            ip route add 224.0.0.0/4 dev lo && LUMO_NETNS=1 exec "$0" "$@"' "$@"
    fi
    echo "netns-run: cannot create a network namespace; running without one" >&2
    exec "$@"
fi

if [ "$mode" = veth ]; then
    n=${1:?host count}; shift
    id=$(printf '%04x%x' $((RANDOM)) $(($$ % 4096)))
    hub="lh$id"
    if ! ip netns add "$hub" 2>/dev/null; then
        echo "netns-run: cannot create network namespaces; running without them" >&2
        exec "$@"
    fi
    hosts=""; addrs=""
    cleanup() {
        for h in $hosts; do ip netns pids "$h" 2>/dev/null | xargs -r kill -9 2>/dev/null; ip netns del "$h" 2>/dev/null; done
        ip netns del "$hub" 2>/dev/null
    }
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    ip -n "$hub" link add br0 type bridge mcast_snooping 0 || exit 1
    ip -n "$hub" link set br0 up
    for ((i = 0; i < n; i++)); do
        h="ln$id$i"
        ip netns add "$h" || exit 1
        hosts="$hosts $h"
        ip link add "va$id$i" type veth peer name "vb$id$i" || exit 1
        ip link set "va$id$i" netns "$hub"
        ip link set "vb$id$i" netns "$h"
        ip -n "$hub" link set "va$id$i" master br0 up
        ip -n "$h" link set "vb$id$i" name eth0
        ip -n "$h" addr add "10.213.0.$((i + 1))/24" dev eth0
        ip -n "$h" link set lo up
        ip -n "$h" link set eth0 multicast on up
        ip -n "$h" route add 224.0.0.0/4 dev eth0
        addrs="$addrs 10.213.0.$((i + 1))"
    done
    first=${hosts# }; first=${first%% *}
    LUMO_NETNS=1 LUMO_NETNS_HOSTS="${hosts# }" LUMO_NETNS_ADDRS="${addrs# }" \
        ip netns exec "$first" "$@"
    exit $?
fi

echo "netns-run: unknown mode $mode" >&2
exit 2
