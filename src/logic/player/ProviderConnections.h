#pragma once

// The connections to the provider the program holds now: the player's (when it plays a provider
// address itself), the channel browser's preview, and each capture (a back buffer's or a
// recording's). Providers refuse or cut connections past the account's limit
// (user_info.max_connections), so a recording that would pass it asks first.

namespace quorvel {

class ProviderConnections {
public:
    // Counts one connection for as long as it lives.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static int inUse();
    // The signed-in account's limit; 0 when it sets none (or says nothing readable).
    static int limit();
    // One more connection would pass the account's limit.
    static bool oneMorePasses();
};

}  // namespace quorvel
