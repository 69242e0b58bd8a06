#pragma once
// A row of the transcript that can make only the stretch of itself the view
// reaches: [top, bottom] in its own coordinates, told by the column whenever
// the view or the row moves.

namespace kelvo::app {

class Banded {
public:
    virtual void setBand(int top, int bottom) = 0;

protected:
    ~Banded() = default;
};

}  // namespace kelvo::app
