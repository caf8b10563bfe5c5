/* A right output of this header is faults/right.io; faults/faults.io has */
/* one fault of each kind the check reports.                              */
struct st_f {
    unsigned char CR;
    unsigned short CNT;
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        struct {
            unsigned short EN :1;
            unsigned short    :6;
            unsigned short ST :2;
            unsigned short    :7;
        } BIT;
    } DR;
    union {
        unsigned char BYTE;
        struct {
            unsigned char OK :1;
            unsigned char    :7;
        } BIT;
    } SR;
    unsigned char DT[2];
};
#define F (*(volatile struct st_f *)0xFFFF0000)
