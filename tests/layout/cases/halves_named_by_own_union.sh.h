/* The halves of a union are named after that union, not another one; an
   anonymous union's after the block. A union whose first member is a union
   has its own line. */
struct st_g {
    union {
        unsigned short WORD;
    } GR0;
    union {
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE0;
    } GR1;
    union {
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE2;
    };
    union {
        union {
            unsigned short WORD;
            struct {
                unsigned char H;
                unsigned char L;
            } BYTE;
        } INNER;
    } GR2;
    union {
        union {
            unsigned short CNT;
        } IN3;
        unsigned short Y;
    } GR3;
};
#define G (*(volatile struct st_g *)0xFFFF8A00)
