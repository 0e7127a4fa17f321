// Our code and a peer on the same input in one benchmark: every iteration runs
// both, in alternating order, so a load change on a shared machine moves both
// figures together and their ratio stays readable in a single run. The
// reported time is ours; the counters give both speeds (`amountPerRound` in
// millions of `unit` a second, MB by default) and the ratio peer time / our
// time (above 1: ours is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

template <typename Ours, typename Peer>
void sideBySide(benchmark::State& state, const std::string& peerName, double amountPerRound, Ours&& ours,
                Peer&& peer, const std::string& unit = "MB") {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double peerSeconds = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double o = 0;
    double p = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool runOurs = (turn == 0) == oursFirst;
      const auto t0 = Clock::now();
      if (runOurs) ours();
      else peer();
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      (runOurs ? o : p) = s;
    }
    oursFirst = !oursFirst;
    oursSeconds += o;
    peerSeconds += p;
    state.SetIterationTime(o);
  }
  const double rounds = static_cast<double>(state.iterations());
  if (oursSeconds > 0) state.counters["ours_" + unit + "/s"] = amountPerRound * rounds / oursSeconds / 1e6;
  if (peerSeconds > 0) state.counters[peerName + "_" + unit + "/s"] = amountPerRound * rounds / peerSeconds / 1e6;
  if (oursSeconds > 0) state.counters["ratio"] = peerSeconds / oursSeconds;
}

}  // namespace bench
