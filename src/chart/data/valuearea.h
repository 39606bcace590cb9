#ifndef VALUEAREA_H
#define VALUEAREA_H

// Grows a value area outward from index p, one level per step, until sum reaches
// target: the larger neighbour is taken, ties go up, empty levels are passed over and
// never become a bound. vol(i) gives the size of level i of n. lo and hi receive the
// accepted bounds.
template<typename T, typename VolFn>
void growValueArea(int n, int p, T sum, T target, VolFn vol, int &lo, int &hi)
{
    lo = hi = p;
    int down = p;
    int up = p;
    while (sum < target) {
        T below = 0;
        if (down > 0) {
            below = vol(down - 1);
            if (below == 0)
                --down;
        }
        if (up + 1 >= n) {
            if (down <= 0)
                break;
            if (below > 0) {
                sum += below;
                --down;
                lo = down;
            }
            continue;
        }
        const T above = vol(up + 1);
        if (above == 0)
            ++up;
        if (below > above) {
            sum += below;
            --down;
            lo = down;
        } else if (above > 0) {
            sum += above;
            ++up;
            hi = up;
        }
    }
}

#endif // VALUEAREA_H
