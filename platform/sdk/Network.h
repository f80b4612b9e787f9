#pragma once
// Whether the device can reach the internet, as the platform reports it. On this machine it is a
// setting (on by default) that tests, scenarios and the developer switch; services consult it
// before they ask the network for anything.
namespace sdk {

class Network {
 public:
  static bool Reachable();
  static void SetReachable(bool reachable);
};

}  // namespace sdk
