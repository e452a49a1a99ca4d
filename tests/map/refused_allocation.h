#pragma once
// Makes a step fail as it would with no memory left: the allocation after `allowed` more is
// refused with std::bad_alloc (once); a negative count refuses none.
void refuseAllocationAfter(long allowed);
