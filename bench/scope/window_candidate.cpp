#include "scope_bench_candidates.h"

namespace bench
{

std::unique_ptr<Candidate> makeScopeWindowCandidate()
{
    return nullptr;
}

} // namespace bench
