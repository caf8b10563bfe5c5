/* A bit field that does not fit in the rest of its unit, in a union with byte halves: it moves to the next unit. */
struct st_r {
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        struct {
            unsigned short A:4;
            unsigned short  :7;
            unsigned short B:6;
        } BIT;
    } R;
    unsigned char S;
};
#define RB (*(volatile struct st_r *)0xFFFF8000)
